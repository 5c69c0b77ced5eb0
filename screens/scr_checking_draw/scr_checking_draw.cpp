#include "screens/scr_checking_draw/scr_checking_draw.hpp"

#include <algorithm>
#include <string>

#include "app/myapp.hpp"
#include "app/translations.hpp"
#include "data/catalogue.hpp"
#include "data/database.hpp"
#include "data/image_names.hpp"
#include "engine/display/layout.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets/button.hpp"
#include "screens/kit/ball.hpp"
#include "screens/kit/game_selector.hpp"
#include "screens/kit/style.hpp"
#include "screens/scr_checking_draw/lucky_shuffle.hpp"
#include "screens/scr_checking_draw/star_burst.hpp"

namespace screens::checking {
namespace {

using kit::style;

// The artwork's sizes.
constexpr engine::Size kLuckyArt{320, 44};
constexpr engine::Size kActionArt{90, 36};

constexpr int kPadColumns = 10;
constexpr int kPasses = 6;           // a ball game's lucky pick lets the marks jump six times
constexpr double kPassMs = 100;      // apart, the first this long after the trigger
constexpr double kRowStepMs = 10;    // Super 66: row r is picked r × this after the trigger
constexpr double kHomeMs = 10;       // an earlier pick's way back into its row
constexpr double kToResultMs = 500;  // a picked digit's way to the result line
constexpr double kPulseMs = 1000;    // each half of the lucky button's pulse
constexpr float kPulseLow = 0.01f;
constexpr int kOverlayFadeMs = 150;
constexpr float kResultPlaceGap = 6;  // between the places of the result line
constexpr float kResultTrayPad = 4;   // the tray's margin around the places

constexpr app::SelectionGrid app::MyApp::*kRowGrids[CheckingScene::kDigitRows] = {
    &app::MyApp::super66_row1, &app::MyApp::super66_row2, &app::MyApp::super66_row3,
    &app::MyApp::super66_row4, &app::MyApp::super66_row5, &app::MyApp::super66_row6};

app::SelectionGrid& row_grid(int row) {
  return app::myapp().*kRowGrids[row];
}

// The games offered here, in the selector's order.
std::vector<int> pad_games() {
  std::vector<int> codes;
  for (const data::GameEntry& game : data::games()) {
    if (game.on_number_pad()) codes.push_back(game.draw_type);
  }
  return codes;
}

engine::Grid pad_grid(float width, float top) {
  const engine::Size cell{style.pad_ball, style.pad_ball};
  engine::Grid grid{{0, top}, kPadColumns, cell, {style.pad_gap, style.pad_gap}};
  grid.origin.x = (width - grid.extent(kPadColumns).w) / 2;
  return grid;
}

float pad_height() {
  return pad_grid(0, 0).extent(CheckingScene::kPadSize).h;
}

}  // namespace

void CheckingScene::create(const engine::SceneParams&) {
  auto& runtime = engine::rt();
  runtime.set_background(style.background);
  const auto& app = app::myapp();
  const float W = app.W, H = app.H;

  // Four blocks between the banner and the tab bar, the free room shared out evenly around
  // them.
  const float top = style.banner_height, bottom = H - style.tab_bar_height;
  const float blocks = kLuckyArt.h + style.strip_height + pad_height() + kActionArt.h;
  const float gap = std::max(0.f, (bottom - top - blocks) / 5);
  float y = top + gap;

  auto& lucky =
      view().add<engine::ImageButton>(app::lang_image(data::img::btn_lucky_),
                                      app::lang_image(data::img::btn_lucky_ovr_), W, kLuckyArt.h);
  lucky.name = "btn_lucky";
  engine::place_top_left(lucky, 0, y);
  lucky.on_release = [this](engine::ImageButton&) { lucky_pick(); };
  y += kLuckyArt.h + gap;

  const std::vector<int> codes = pad_games();
  selector_ = &view().add<kit::GameSelector>(
      codes, W, [this](const data::GameEntry& game) { choose_game(game); });
  engine::place_top_left(*selector_, 0, y);
  game_ = data::game(codes.front());
  y += style.strip_height + gap;

  build_digit_rows(y);
  build_pad(y);
  y += pad_height() + gap;
  build_buttons(y);

  pulse(lucky, true);
}

void CheckingScene::build_pad(float top) {
  auto& app = app::myapp();
  auto& pad = view().add<engine::Group>();
  pad.name = "pad";
  const engine::Grid grid = pad_grid(app.W, top);
  pad_.clear();
  app.lotto_no.assign(kPadSize, {});
  for (int n = 1; n <= kPadSize; ++n) {
    const std::string number = std::to_string(n);
    auto& ball = kit::add_ball(pad, {.image = std::string(data::img::circle_yellow),
                                     .text = number,
                                     .id = number,
                                     .size = style.pad_ball,
                                     .name = "lotto_no"});
    engine::place_in(ball, grid.cell_rect(static_cast<size_t>(n - 1)));
    ball.alpha = style.unmarked_alpha;
    // A pad ball acts the moment it is pressed.
    ball.on_touch = [this, n](const engine::TouchEvent& ev) {
      if (ev.phase == engine::TouchPhase::Began) press_pad_ball(n);
      return true;
    };
    app.lotto_no[static_cast<size_t>(n - 1)].id = n;
    pad_.push_back(&ball);
  }
}

void CheckingScene::build_digit_rows(float top) {
  auto& app = app::myapp();
  auto& rows = view().add<engine::Group>();
  rows.name = "digit_rows";
  const engine::Grid grid = pad_grid(app.W, top);
  const float ball = style.pad_ball;

  // The result line, midway between the last digit row and the bottom of the pad's room: one
  // place per row, left to right, where the lucky pick puts each row's digit.
  const float rows_bottom = top + grid.extent(kDigitRows * kDigits).h;
  const float line_top = rows_bottom + (top + pad_height() - rows_bottom - ball) / 2;
  const engine::Grid places =
      engine::Grid::centred_row(kDigitRows, {ball, ball}, kResultPlaceGap, app.W / 2, line_top);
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
      auto& node = kit::add_ball(rows, {.image = std::string(data::img::circle_yellow),
                                        .text = digit,
                                        .id = digit,
                                        .size = ball,
                                        .name = row_name});
      engine::place_in(node, grid.cell_rect(static_cast<size_t>(r * kDigits + d)));
      node.alpha = style.unmarked_alpha;
      grid_row[static_cast<size_t>(d)] = {
          .id = d, .enabled = false, .rowID = r + 1, .x1 = node.x, .y1 = node.y};
      digits_[static_cast<size_t>(r)][static_cast<size_t>(d)] = &node;
    }
  }
  picked_.fill(-1);
}

void CheckingScene::build_buttons(float top) {
  const float W = app::myapp().W;
  const engine::Grid cells = engine::Grid::spread_row(3, kActionArt, 0, W, top);
  struct ButtonArt {
    const char* name;
    std::string_view image, pressed;
  };
  const ButtonArt arts[] = {
      {"btn_rest", data::img::btn_refresh, data::img::btn_refresh_ovr},
      {"btn_check", data::img::btn_check, data::img::btn_check_ovr},
      {"btn_save", data::img::btn_save, data::img::btn_save_ovr},
  };
  engine::ImageButton* buttons[3];
  for (size_t i = 0; i < 3; ++i) {
    auto& button = view().add<engine::ImageButton>(
        std::string(arts[i].image), std::string(arts[i].pressed), kActionArt.w, kActionArt.h);
    button.name = arts[i].name;
    engine::place_in(button, cells.cell_rect(i));
    buttons[i] = &button;
  }
  // Refresh is the reset of choosing the current game again.
  buttons[0]->on_release = [this](engine::ImageButton&) { choose_game(*game_); };
  buttons[1]->on_release = [this](engine::ImageButton&) { check(); };
  buttons[2]->on_release = [this](engine::ImageButton&) { save(); };
}

// Fades the node to almost nothing and back, for as long as the node lives.
void CheckingScene::pulse(engine::Node& node, bool fading) {
  engine::TweenOptions tween;
  tween.alpha = fading ? kPulseLow : 1.f;
  tween.ms = kPulseMs;
  tween.on_complete = [this, &node, fading] { pulse(node, !fading); };
  engine::rt().tweens().to(node, std::move(tween));
}

void CheckingScene::show(engine::Phase phase) {
  auto& runtime = engine::rt();
  if (phase == engine::Phase::Will) {
    runtime.scenes().remove_hidden();
    return;
  }
  const auto& app = app::myapp();
  auto& emitter = view().add<engine::EmitterNode>(star_burst_type(), runtime.random());
  emitter.name = "star_burst";
  emitter.x = app.W / 2;
  emitter.y = app.H / 2;
  emitter_ = &emitter;

  choose_game(*data::game(pad_games().front()));
  // The runtime moves the particles at every frame tick wherever the emitter is on the stage,
  // so the screen needs no frame listener of its own.
  shake_listener_ = runtime.events().on_shake([this] { on_shake(); }, engine::Guard(life()));
}

void CheckingScene::hide(engine::Phase phase) {
  if (phase != engine::Phase::Did) return;
  auto& runtime = engine::rt();
  if (auto* emitter = emitter_.get()) {
    emitter->clear();
    emitter->remove_from_parent();
  }
  emitter_ = {};
  if (shake_listener_) runtime.events().remove(shake_listener_);
  shake_listener_ = 0;
}

void CheckingScene::destroy() {
  cancel_picks();
  pad_.clear();
  digits_ = {};
  result_line_ = nullptr;
  selector_ = nullptr;
}

void CheckingScene::choose_game(const data::GameEntry& game) {
  // A pick still running belongs to the game it was made for; its passes would bring back
  // the marks this reset clears.
  cancel_picks();
  game_ = &game;
  selector_->select(game.draw_type);

  for (int r = 0; r < kDigitRows; ++r) {
    for (int d = 0; d < kDigits; ++d) {
      auto& ball = *digits_[static_cast<size_t>(r)][static_cast<size_t>(d)];
      const app::NumberBall& home = row_grid(r)[static_cast<size_t>(d)];
      engine::rt().tweens().cancel_all(ball);
      ball.x = home.x1;
      ball.y = home.y1;
      ball.visible = game.digits;
      mark_digit(r, d, false);
    }
  }
  picked_.fill(-1);
  digits_picked_ = false;
  result_line_->visible = game.digits;

  for (int n = 1; n <= kPadSize; ++n) {
    pad_[static_cast<size_t>(n - 1)]->visible = !game.digits && n <= game.pad_max;
    mark_pad_ball(n, false);
  }
  lotto_counter_ = 0;
}

void CheckingScene::press_pad_ball(int number) {
  const bool mark = !app::myapp().lotto_no[static_cast<size_t>(number - 1)].enabled;
  mark_pad_ball(number, mark);
  lotto_counter_ += mark ? 1 : -1;
  if (lotto_counter_ > game_->max_marks) {
    mark_pad_ball(number, false);
    --lotto_counter_;
    app::myapp().ShowAlert(app::tr(game_->limit_message_key));
  }
}

void CheckingScene::lucky_pick() {
  auto& timers = engine::rt().timers();
  std::erase_if(picks_, [&timers](engine::TimerId id) { return !timers.pending(id); });
  if (game_->digits)
    pick_digits();
  else
    pick_balls();
}

void CheckingScene::pick_balls() {
  auto& timers = engine::rt().timers();
  for (int pass = 1; pass <= kPasses; ++pass)
    picks_.push_back(timers.after(
        pass * kPassMs, [this] { ball_pass(); }, engine::Guard(life())));
}

void CheckingScene::ball_pass() {
  const int n = game_->pad_max;
  const int k = game_->lucky_pick_count;
  for (int i = 1; i <= n; ++i) mark_pad_ball(i, false);
  shuffle_one_to(shuffle_, n, engine::rt().random());
  for (int i = 0; i < k; ++i) {
    const int number = shuffle_[static_cast<size_t>(i)];
    mark_pad_ball(number, true);
    fire_burst_at(*pad_[static_cast<size_t>(number - 1)]);
  }
  lotto_counter_ = k;
  pick_settled();
}

void CheckingScene::pick_digits() {
  if (digits_picked_) {
    for (int r = 0; r < kDigitRows; ++r) {
      const int digit = picked_[static_cast<size_t>(r)];
      if (digit < 0) continue;
      const app::NumberBall& home = row_grid(r)[static_cast<size_t>(digit)];
      move_digit(r, digit, {home.x1, home.y1}, kHomeMs);
    }
  }
  digits_picked_ = true;
  lotto_counter_ = game_->lucky_pick_count;
  auto& timers = engine::rt().timers();
  for (int r = 0; r < kDigitRows; ++r) {
    picks_.push_back(
        timers.after((r + 1) * kRowStepMs, [this, r] { pick_row(r); }, engine::Guard(life())));
  }
}

void CheckingScene::pick_row(int row) {
  for (int d = 0; d < kDigits; ++d) mark_digit(row, d, false);
  shuffle_one_to(shuffle_, kDigits, engine::rt().random());
  const int digit = shuffle_.front() - 1;  // entry p of the row is the ball of digit p - 1
  auto& picked = picked_[static_cast<size_t>(row)];
  // A pick that overlapped this one may have left another ball of the row on the line.
  if (picked >= 0 && picked != digit) {
    const app::NumberBall& home = row_grid(row)[static_cast<size_t>(picked)];
    move_digit(row, picked, {home.x1, home.y1}, kHomeMs);
  }
  auto& ball = *digits_[static_cast<size_t>(row)][static_cast<size_t>(digit)];
  fire_burst_at(ball);
  picked = digit;
  mark_digit(row, digit, true);
  // Over the rows below on its way down.
  if (auto* rows = ball.parent()) rows->to_front(ball);
  move_digit(row, digit, result_places_[static_cast<size_t>(row)], kToResultMs);
  pick_settled();
}

void CheckingScene::check() {
  // A list reads the marks as its rows come into view: while a pick is still changing them,
  // it opens once the pick has settled, on the marks the pick leaves.
  if (pick_running()) {
    check_when_picked_ = true;
    return;
  }
  check_when_picked_ = false;
  if (lotto_counter_ < game_->min_marks_to_check) return;
  engine::OverlayOptions options;
  options.fade_ms = kOverlayFadeMs;
  options.modal = true;
  options.params.set("draw_type", game_->draw_type);
  engine::rt().scenes().show_overlay(game_->check_list, std::move(options));
}

void CheckingScene::save() const {
  auto& app = app::myapp();
  const std::vector<int> values = marked_values();
  if (lotto_counter_ == 0 || values.empty()) {
    app.ShowAlert(app::tr(game_->save_failure_key));
    return;
  }
  // Only a row the store wrote is confirmed; the marks stay either way, so the player can
  // try again.
  const bool saved = app.db && app.db->save_favourite(game_->draw_type, values);
  app.ShowAlert(
      app::tr(saved ? std::string_view("My Favorite Number Saved!") : game_->save_failure_key));
}

void CheckingScene::on_shake() {
  auto& runtime = engine::rt();
  // A check list lying over the screen reads these marks: a shake must not change them.
  if (runtime.scenes().overlay()) return;
  runtime.system_ui().vibrate();
  lucky_pick();
}

std::vector<int> CheckingScene::marked_values() const {
  const auto& app = app::myapp();
  std::vector<int> values;
  if (game_->digits) {
    // One digit per row, by position; rows are picked in order, so only trailing rows can
    // still be without a digit.
    for (int r = 0; r < kDigitRows; ++r) {
      const auto& row = row_grid(r);
      auto marked =
          std::find_if(row.begin(), row.end(), [](const app::NumberBall& b) { return b.enabled; });
      if (marked == row.end()) break;
      values.push_back(marked->id);
    }
    return values;
  }
  for (int n = 1; n <= game_->pad_max && values.size() < static_cast<size_t>(game_->max_marks);
       ++n) {
    const app::NumberBall& ball = app.lotto_no[static_cast<size_t>(n - 1)];
    if (ball.enabled) values.push_back(ball.id);
  }
  return values;
}

void CheckingScene::mark_pad_ball(int number, bool marked) {
  pad_[static_cast<size_t>(number - 1)]->alpha = marked ? 1.f : style.unmarked_alpha;
  app::myapp().lotto_no[static_cast<size_t>(number - 1)].enabled = marked;
}

void CheckingScene::mark_digit(int row, int digit, bool marked) {
  digits_[static_cast<size_t>(row)][static_cast<size_t>(digit)]->alpha =
      marked ? 1.f : style.unmarked_alpha;
  row_grid(row)[static_cast<size_t>(digit)].enabled = marked;
}

void CheckingScene::move_digit(int row, int digit, engine::Point to, double ms) {
  auto& ball = *digits_[static_cast<size_t>(row)][static_cast<size_t>(digit)];
  auto& tweens = engine::rt().tweens();
  tweens.cancel_all(ball);
  engine::TweenOptions tween;
  tween.x = to.x;
  tween.y = to.y;
  tween.ms = ms;
  tweens.to(ball, std::move(tween));
}

void CheckingScene::fire_burst_at(const engine::Node& ball) {
  auto* emitter = emitter_.get();
  if (!emitter) return;
  const engine::Rect b = ball.stage_bounds();
  const engine::Point at = emitter->stage_to_parent({b.x + b.w / 2, b.y + b.h / 2});
  emitter->x = at.x;
  emitter->y = at.y;
  emitter->emit(kStarsPerBurst);
}

void CheckingScene::cancel_picks() {
  auto& timers = engine::rt().timers();
  for (engine::TimerId id : picks_) timers.cancel(id);
  picks_.clear();
  check_when_picked_ = false;
}

bool CheckingScene::pick_running() const {
  const auto& timers = engine::rt().timers();
  return std::any_of(picks_.begin(), picks_.end(),
                     [&timers](engine::TimerId id) { return timers.pending(id); });
}

void CheckingScene::pick_settled() {
  if (check_when_picked_ && !pick_running()) check();
}

}  // namespace screens::checking
