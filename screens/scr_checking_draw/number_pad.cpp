/*
 * Builds the ball pad and the digit rows in the same place, and shows the one that suits the game.
 * A mark lives in myapp's checking grids and is mirrored in the ball's opacity, so it is set
 * through mark_ball or mark_digit, which change both, and read back from the grids. build has to
 * run first, since the other steps use the nodes and grid entries it makes; reset then fits them
 * to a game. A press on a pad ball marks nothing here: it reports the number, and the receiver
 * decides.
 */
#include "screens/scr_checking_draw/number_pad.hpp"

#include <algorithm>
#include <string>

#include "app/myapp.hpp"
#include "data/catalogue.hpp"
#include "data/image_names.hpp"
#include "engine/display/layout.hpp"
#include "engine/runtime.hpp"
#include "screens/kit/ball.hpp"
#include "screens/kit/style.hpp"

namespace screens::checking {
namespace {

using kit::style;

constexpr int kPadColumns = 10;
constexpr float kResultPlaceGap = 6;  // between the places of the result line
constexpr float kResultTrayPad = 4;   // the tray's margin around the places

// The reference leads into myapp itself, so writing through it changes the live grid. Rows count
// from 0 here, but from 1 in rowID and in the node names.
app::SelectionGrid& row_grid(int row) {
  return app::myapp().*kit::checking_grids.digit_rows[static_cast<size_t>(row)];
}

// Ten to a line, the style's ball size and gap across and down, centred.
engine::Grid pad_grid(float width, float top) {
  const engine::Size cell{style.pad_ball, style.pad_ball};
  engine::Grid grid{{0, top}, kPadColumns, cell, {style.pad_gap, style.pad_gap}};
  // The origin can be set only once the grid can tell its own width: ten balls of 28 and nine gaps
  // of 2 make 298, so in a width of 320 the first ball starts at 11. Callers that pass a width of
  // 0 use the extent alone, which does not depend on the origin.
  grid.origin.x = (width - grid.extent(kPadColumns).w) / 2;
  return grid;
}

// The result line's top, from the digit rows' top: midway between the last digit row and the
// bottom of the pad's room.
float result_line_top() {
  const float rows_bottom = pad_grid(0, 0).extent(kit::kDigitRows * kit::kDigitBalls).h;
  // Six digit rows end at 6 × 28 + 5 × 2 = 178 and eight pad lines at 238, so the line starts at
  // 178 + (238 - 178 - 28) / 2 = 194, with 16 free above and below it.
  return rows_bottom + (NumberPad::height() - rows_bottom - style.pad_ball) / 2;
}

}  // namespace

float NumberPad::height() {
  return pad_grid(0, 0).extent(kPadSize).h;
}

// A digit game reaches to the lower edge of the result tray, 194 + 28 + 4 = 226. A ball game
// counts only the lines it uses: 45 balls fill five lines, 148 high.
float NumberPad::shown_height(const data::GameEntry& game) {
  if (game.digits) return result_line_top() + style.pad_ball + kResultTrayPad;
  return pad_grid(0, 0).extent(static_cast<size_t>(std::clamp(game.pad_max, 0, kPadSize))).h;
}

// Both kinds of ball are built whatever the game, one over the other, so reset has to follow to
// hide the kind the game does not use.
void NumberPad::build(engine::Group& parent, float width, float top,
                      std::function<void(int)> on_press) {
  on_press_ = std::move(on_press);
  built_top_ = top;
  build_digit_rows(parent, width, top);
  build_pad(parent, width, top);
}

// Forgets the nodes without removing them from their parent, and leaves the marks in myapp's
// grids. Until the next build, move_to does nothing and reset must not be called.
void NumberPad::clear() {
  pad_.clear();
  pad_backs_.clear();
  digits_ = {};
  digit_backs_ = {};
  result_line_ = nullptr;
  digit_rows_ = pad_group_ = nullptr;
}

void NumberPad::move_to(float top) {
  // The balls were laid out at built_top_ inside their groups, so a group's y is only the
  // difference: built at 100 and moved to 130, it is 30. Digit homes are positions within the
  // group and stay valid.
  for (engine::Group* group : {pad_group_, digit_rows_})
    if (group) group->y = top - built_top_;
}

// A disc of the screen's colour beneath a ball's place: the stars of a burst, drawn beneath
// the balls, do not show through an unmarked ball's faint picture and number.
engine::Node& NumberPad::add_back(engine::Group& parent, engine::Rect cell) {
  // The disc is the ball's sibling, not its child: it stays behind when a digit travels to the
  // result line, and reset must show or hide it separately.
  auto& back = parent.add<engine::RoundedRectNode>(cell.w, cell.h, cell.w / 2, style.background);
  back.name = "ball_back";
  engine::place_in(back, cell);
  return back;
}

void NumberPad::build_pad(engine::Group& parent, float width, float top) {
  auto& app = app::myapp();
  auto& pad = parent.add<engine::Group>();
  pad.name = "pad";
  pad_group_ = &pad;
  const engine::Grid grid = pad_grid(width, top);
  pad_.clear();
  // A rebuild discards the marks the grid held; entry n - 1 stands for number n.
  app.lotto_no.assign(kPadSize, {});
  pad_backs_.clear();
  for (int n = 1; n <= kPadSize; ++n) {
    const std::string number = std::to_string(n);
    pad_backs_.push_back(&add_back(pad, grid.cell_rect(static_cast<size_t>(n - 1))));
    auto& ball = kit::add_ball(pad, {.image = std::string(data::img::circle_yellow),
                                     .text = number,
                                     .id = number,
                                     .size = style.pad_ball,
                                     .name = "lotto_no"});
    engine::place_in(ball, grid.cell_rect(static_cast<size_t>(n - 1)));
    ball.alpha = style.unmarked_alpha;
    // A pad ball acts the moment it is pressed.
    ball.on_touch = [this, n](const engine::TouchEvent& ev) {
      // Only the start of a touch reports the number, so a long press counts once. The handler
      // reaches on_press_ through this, so the NumberPad must outlive the touchable balls.
      if (ev.phase == engine::TouchPhase::Began) on_press_(n);
      return true;
    };
    app.lotto_no[static_cast<size_t>(n - 1)].id = n;
    pad_.push_back(&ball);
  }
}

void NumberPad::build_digit_rows(engine::Group& parent, float width, float top) {
  auto& rows = parent.add<engine::Group>();
  rows.name = "digit_rows";
  digit_rows_ = &rows;
  const engine::Grid grid = pad_grid(width, top);
  const float ball = style.pad_ball;

  // The result line: one place per row, left to right, where the lucky pick puts each row's
  // digit.
  const float line_top = top + result_line_top();
  const engine::Grid places =
      engine::Grid::centred_row(kDigitRows, {ball, ball}, kResultPlaceGap, width / 2, line_top);
  // Added before the digit balls, so that a digit brought down to its place lies over the line.
  result_line_ = &rows.add<engine::Group>();
  result_line_->name = "result_line";
  const engine::Size line = places.extent(kDigitRows);
  auto& tray = result_line_->add<engine::RoundedRectNode>(
      line.w + 2 * kResultTrayPad, line.h + 2 * kResultTrayPad, style.panel_radius, style.white);
  tray.stroke = style.panel_border;
  tray.stroke_width = 1;
  engine::place_top_left(tray, places.origin.x - kResultTrayPad, line_top - kResultTrayPad);
  for (int r = 0; r < kDigitRows; ++r) {
    const engine::Rect cell = places.cell_rect(static_cast<size_t>(r));
    auto& place =
        result_line_->add<engine::RoundedRectNode>(ball, ball, ball / 2, style.background);
    place.name = "result_place";
    place.id = std::to_string(r + 1);
    place.stroke = style.panel_border;
    place.stroke_width = 1;
    engine::place_in(place, cell);
    result_places_[static_cast<size_t>(r)] = {cell.x, cell.y};
  }

  for (int r = 0; r < kDigitRows; ++r) {
    auto& grid_row = row_grid(r);
    grid_row.assign(kDigits, {});
    const std::string row_name = "super66_row" + std::to_string(r + 1);
    for (int d = 0; d < kDigits; ++d) {
      const std::string digit = std::to_string(d);
      digit_backs_[static_cast<size_t>(r)][static_cast<size_t>(d)] =
          &add_back(rows, grid.cell_rect(static_cast<size_t>(r * kDigits + d)));
      auto& node = kit::add_ball(rows, {.image = std::string(data::img::circle_yellow),
                                        .text = digit,
                                        .id = digit,
                                        .size = ball,
                                        .name = row_name});
      engine::place_in(node, grid.cell_rect(static_cast<size_t>(r * kDigits + d)));
      node.alpha = style.unmarked_alpha;
      // The home is recorded while the ball still stands in its row. digit_home reads it from this
      // entry, so whatever rewrites the entry later must keep x1 and y1.
      grid_row[static_cast<size_t>(d)] = {
          .id = d, .enabled = false, .rowID = r + 1, .x1 = node.x, .y1 = node.y};
      digits_[static_cast<size_t>(r)][static_cast<size_t>(d)] = &node;
    }
  }
}

// Clears the marks of both kinds, so none survives a change of game. Stop a running lucky pick
// first, or its pending steps will mark balls again afterwards.
void NumberPad::reset(const data::GameEntry& game) {
  for (int r = 0; r < kDigitRows; ++r) {
    for (int d = 0; d < kDigits; ++d) {
      auto& ball = digit(r, d);
      const engine::Point home = digit_home(r, d);
      // A tween still running would carry the ball away again after it is put home.
      engine::rt().tweens().cancel_all(ball);
      ball.x = home.x;
      ball.y = home.y;
      ball.visible = game.digits;
      digit_backs_[static_cast<size_t>(r)][static_cast<size_t>(d)]->visible = game.digits;
      mark_digit(r, d, false);
    }
  }
  result_line_->visible = game.digits;

  for (int n = 1; n <= kPadSize; ++n) {
    ball(n).visible = !game.digits && n <= game.pad_max;
    pad_backs_[static_cast<size_t>(n - 1)]->visible = ball(n).visible;
    mark_ball(n, false);
  }
}

// Numbers run from 1 to kPadSize; 0 would wrap round to a huge index.
void NumberPad::mark_ball(int number, bool marked) {
  ball(number).alpha = marked ? 1.f : style.unmarked_alpha;
  app::myapp().lotto_no[static_cast<size_t>(number - 1)].enabled = marked;
}

bool NumberPad::ball_marked(int number) const {
  return app::myapp().lotto_no[static_cast<size_t>(number - 1)].enabled;
}

// Leaves the row's other digits as they are: a caller wanting a single mark per row unmarks the
// rest first, as LuckyPick::pick_row does.
void NumberPad::mark_digit(int row, int digit, bool marked) {
  // The parameter digit hides the method of that name, hence this->.
  this->digit(row, digit).alpha = marked ? 1.f : style.unmarked_alpha;
  row_grid(row)[static_cast<size_t>(digit)].enabled = marked;
}

engine::Point NumberPad::digit_home(int row, int digit) const {
  const app::NumberBall& home = row_grid(row)[static_cast<size_t>(digit)];
  return {home.x1, home.y1};
}

// Digits come in row order, balls in ascending order whatever order they were marked in: 40, 7 and
// 12 give 7, 12, 40, or just 7, 12 when max_marks is 2.
std::vector<int> NumberPad::marked_values(const data::GameEntry& game) const {
  std::vector<int> values;
  if (game.digits) {
    // Rows are picked in order, so only trailing rows can still be without a digit.
    for (int r = 0; r < kDigitRows; ++r) {
      const auto& row = row_grid(r);
      auto marked =
          std::find_if(row.begin(), row.end(), [](const app::NumberBall& b) { return b.enabled; });
      // The first row without a mark ends the list, so each value's index is also its row.
      if (marked == row.end()) break;
      values.push_back(marked->id);
    }
    return values;
  }
  const auto& pad = app::myapp().lotto_no;
  for (int n = 1; n <= game.pad_max && values.size() < static_cast<size_t>(game.max_marks); ++n) {
    const app::NumberBall& ball = pad[static_cast<size_t>(n - 1)];
    if (ball.enabled) values.push_back(ball.id);
  }
  return values;
}

}  // namespace screens::checking
