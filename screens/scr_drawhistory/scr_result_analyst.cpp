#include "screens/scr_drawhistory/scr_result_analyst.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "app/myapp.hpp"
#include "app/translations.hpp"
#include "data/image_names.hpp"
#include "engine/display/layout.hpp"
#include "screens/kit/style.hpp"
#include "screens/kit/text.hpp"
#include "screens/scr_drawhistory/row_total.hpp"

namespace screens::history {
namespace {

using kit::style;

constexpr float kMarkW = 36, kMarkH = 20;  // the even/odd mark's artwork
// Every ball of the screen, whatever the game: the nine balls of an Oz Lotto line and the two
// columns fit a row at this size.
constexpr float kBall = 26;
constexpr float kBallFont = 12;
constexpr float kRowSide = 4;         // the row's margin at each side
constexpr float kBallsToColumns = 4;  // the least room from the balls to the total column
constexpr float kColumnGap = 3;       // between the total's and the mark's columns
constexpr float kMinHeading = 8;      // the headings are never drawn smaller
constexpr float kHeadingStep = 0.25f;
constexpr float kClearOfDate = 2;      // from the row's draw date down to the headings
constexpr float kUnderHeading = 1;     // between a heading and its value
constexpr float kBlockTotalSize = 20;  // the total beside a block of balls, in larger type
constexpr float kBlockGap = 6;         // between the total and the mark's heading there
// The widest totals a column makes room for: a line of at most nine numbers up to 45, twenty
// Keno numbers up to 80.
constexpr const char* kWidestLineTotal = "888";
constexpr const char* kWidestBlockTotal = "8888";

float text_width(const std::string& text, float size) {
  return engine::TextNode(text, size).w;
}

float text_height(const std::string& text, float size) {
  return engine::TextNode(text, size).h;
}

// Keeps a text inside its column: a total wider than the room (a feed's odd values) is drawn
// smaller rather than over its neighbour.
void fit_width(engine::TextNode& text, float room) {
  if (text.w > room && text.w > 0) text.scale = room / text.w;
}

// Where the row's draw date line ends below.
float date_bottom(const engine::Group& row) {
  for (const auto& child : row.children())
    if (child->name == "draw_date") return child->local_bounds().bottom();
  return 0;
}

std::string mark_image(int64_t total) {
  return app::lang_image(is_even(total) ? data::img::even_num_ : data::img::odd_num_);
}

}  // namespace

ResultAnalysisScene::Columns ResultAnalysisScene::measure(float heading_size) {
  const std::string total = app::tr("Total"), even = app::tr("Even Number");
  Columns c;
  c.heading_size = heading_size;
  c.heading_h = std::max(text_height(total, heading_size), text_height(even, heading_size));
  c.value_h = std::max(kMarkH, text_height(kWidestLineTotal, style.text));
  c.total_w = std::max(text_width(total, heading_size), text_width(kWidestLineTotal, style.text));
  c.even_w = std::max(text_width(even, heading_size), kMarkW);
  c.block_w =
      std::max({text_width(total, heading_size), text_width(kWidestBlockTotal, kBlockTotalSize),
                text_width(even, heading_size), kMarkW});
  c.block_total_h = text_height(kWidestBlockTotal, kBlockTotalSize);
  return c;
}

float ResultAnalysisScene::reserved(const data::GameEntry& game) const {
  return game.block_columns > 0 ? style.column_gap + columns_.block_w
                                : kBallsToColumns + columns_.total_w + kColumnGap + columns_.even_w;
}

void ResultAnalysisScene::create(const engine::SceneParams& params) {
  // The headings' size: the kit's small type, lowered until the longest line of balls, with
  // no gaps, leaves the columns their room in every game.
  const float row_room = app::myapp().W - 2 * kRowSide;
  size_t longest = 0;
  for (const data::GameEntry& game : data::games()) {
    if (game.block_columns > 0) continue;
    longest = std::max(longest, kit::ball_positions(game, kit::DrawView::history).size());
  }
  float size = style.small_text;
  columns_ = measure(size);
  const auto fits = [&] {
    return kBall * static_cast<float>(longest) + kBallsToColumns + columns_.total_w + kColumnGap +
               columns_.even_w <=
           row_room;
  };
  while (!fits() && size - kHeadingStep >= kMinHeading) {
    size -= kHeadingStep;
    columns_ = measure(size);
  }
  DrawHistoryScene::create(params);
}

kit::DrawRowLayout ResultAnalysisScene::row_layout(const data::GameEntry& game, float width) const {
  // A line's gaps close as far as its balls need to stand clear of the columns.
  float gap = style.list_ball_gap;
  const size_t count = kit::ball_positions(game, kit::DrawView::history).size();
  if (game.block_columns == 0 && count > 1) {
    const float room = width - 2 * kRowSide - reserved(game);
    gap = std::clamp((room - kBall * static_cast<float>(count)) / static_cast<float>(count - 1),
                     0.f, gap);
  }
  kit::DrawRowLayout layout = sized_layout(game, width, kBall, kBallFont, gap);
  layout.left = kRowSide;
  return layout;
}

void ResultAnalysisScene::add_to_row(engine::Group& row, const data::GameEntry& game,
                                     const data::DrawRecord& record,
                                     const kit::DrawRowLayout& layout) const {
  if (game.block_columns > 0)
    add_block_column(row, game, record, layout);
  else
    add_line_columns(row, game, record, layout);
}

// Two columns at the row's right, level with the line of balls: the total's, then the mark's.
void ResultAnalysisScene::add_line_columns(engine::Group& row, const data::GameEntry& game,
                                           const data::DrawRecord& record,
                                           const kit::DrawRowLayout& layout) const {
  const engine::Rect balls = kit::balls_area(game, layout);
  const float middle = balls.y + balls.h / 2;
  // Level with the balls, but clear of the draw date above.
  const float heading_top =
      std::max(middle - (columns_.heading_h + kUnderHeading + columns_.value_h) / 2,
               date_bottom(row) + kClearOfDate);
  const float value_middle =
      heading_top + columns_.heading_h + kUnderHeading + columns_.value_h / 2;
  const float even_x = layout.width - layout.left - columns_.even_w / 2;
  const float total_x = even_x - columns_.even_w / 2 - kColumnGap - columns_.total_w / 2;

  auto& total_heading =
      kit::add_text(row, app::tr("Total"), columns_.heading_size, style.black, "total_label");
  engine::place_at(total_heading, {total_x, heading_top}, engine::Align::Center,
                   engine::Align::Start);
  auto& even_heading = kit::add_text(row, app::tr("Even Number"), columns_.heading_size,
                                     style.black, "even_odd_label");
  engine::place_at(even_heading, {even_x, heading_top}, engine::Align::Center,
                   engine::Align::Start);

  const std::optional<int64_t> total = row_total(game, record);
  if (!total) return;
  auto& sum = kit::add_text(row, std::to_string(*total), style.text, style.red, "sum_total");
  fit_width(sum, columns_.total_w);
  engine::place_at(sum, {total_x, value_middle}, engine::Align::Center, engine::Align::Center);
  auto& mark = row.add<engine::ImageNode>(mark_image(*total), kMarkW, kMarkH);
  mark.name = "even_odd";
  engine::place_at(mark, {even_x, value_middle}, engine::Align::Center, engine::Align::Center);
}

// One column right of a block of balls, from the top: "Total", the total in larger type,
// "Even Number", the mark; the whole centred on the block.
void ResultAnalysisScene::add_block_column(engine::Group& row, const data::GameEntry& game,
                                           const data::DrawRecord& record,
                                           const kit::DrawRowLayout& layout) const {
  const engine::Rect balls = kit::balls_area(game, layout);
  const float x = (balls.right() + layout.width - layout.left) / 2;
  const float total_h = columns_.block_total_h;
  const float column_h = columns_.heading_h + kUnderHeading + total_h + kBlockGap +
                         columns_.heading_h + kUnderHeading + kMarkH;
  float top = balls.y + (balls.h - column_h) / 2;

  auto& total_heading =
      kit::add_text(row, app::tr("Total"), columns_.heading_size, style.black, "total_label");
  engine::place_at(total_heading, {x, top}, engine::Align::Center, engine::Align::Start);
  top += columns_.heading_h + kUnderHeading;
  const float total_top = top;
  top += total_h + kBlockGap;
  auto& even_heading = kit::add_text(row, app::tr("Even Number"), columns_.heading_size,
                                     style.black, "even_odd_label");
  engine::place_at(even_heading, {x, top}, engine::Align::Center, engine::Align::Start);
  top += columns_.heading_h + kUnderHeading;

  const std::optional<int64_t> total = row_total(game, record);
  if (!total) return;
  auto& sum = kit::add_text(row, std::to_string(*total), kBlockTotalSize, style.red, "sum_total");
  fit_width(sum, columns_.block_w);
  engine::place_at(sum, {x, total_top + total_h / 2}, engine::Align::Center, engine::Align::Center);
  auto& mark = row.add<engine::ImageNode>(mark_image(*total), kMarkW, kMarkH);
  mark.name = "even_odd";
  engine::place_at(mark, {x, top}, engine::Align::Center, engine::Align::Start);
}

}  // namespace screens::history
