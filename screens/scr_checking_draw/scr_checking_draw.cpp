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
#include "screens/kit/game_selector.hpp"
#include "screens/kit/screen_room.hpp"
#include "screens/kit/style.hpp"

namespace screens::checking {
namespace {

using kit::style;

// The artwork's sizes.
constexpr engine::Size kLuckyArt{320, 44};
constexpr engine::Size kActionArt{90, 36};

constexpr double kPulseMs = 1000;  // each half of the lucky button's pulse
constexpr float kPulseLow = 0.01f;

// The games offered here, in the selector's order.
std::vector<int> pad_games() {
  std::vector<int> codes;
  for (const data::GameEntry& game : data::games()) {
    if (game.on_number_pad()) codes.push_back(game.draw_type);
  }
  return codes;
}

}  // namespace

void CheckingScene::create(const engine::SceneParams&) {
  auto& runtime = engine::rt();
  runtime.set_background(style.background);
  const float W = app::myapp().W;

  // Four blocks between the banner and the tab bar. The lucky button and the selector stand
  // where they would with the whole pad, the free room shared out evenly round the four
  // blocks, so that they stay put from game to game; the pad and the buttons under them are
  // placed for the game shown (place_blocks).
  const kit::ScreenRoom room = kit::screen_room();
  const float blocks = kLuckyArt.h + style.strip_height + NumberPad::height() + kActionArt.h;
  const float gap = std::max(0.f, (room.height() - blocks) / 5);
  float y = room.top + gap;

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
  y += style.strip_height;
  below_selector_ = y;
  room_bottom_ = room.bottom;
  y += gap;

  pad_.build(view(), W, y, [this](int number) { press_pad_ball(number); });
  lucky_.on_marked = [this](int count) { lotto_counter_ = count; };
  lucky_.on_step = [this] { pick_settled(); };
  y += NumberPad::height() + gap;
  build_buttons(y);
  place_blocks(*game_);

  pulse(lucky, true);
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
  for (size_t i = 0; i < 3; ++i) {
    auto& button = view().add<engine::ImageButton>(
        std::string(arts[i].image), std::string(arts[i].pressed), kActionArt.w, kActionArt.h);
    button.name = arts[i].name;
    engine::place_in(button, cells.cell_rect(i));
    buttons_[i] = &button;
  }
  // Refresh is the reset of choosing the current game again.
  buttons_[0]->on_release = [this](engine::ImageButton&) { choose_game(*game_); };
  buttons_[1]->on_release = [this](engine::ImageButton&) { check(); };
  buttons_[2]->on_release = [this](engine::ImageButton&) { save(); };
}

void CheckingScene::place_blocks(const data::GameEntry& game) {
  const float pad_h = NumberPad::shown_height(game);
  const float gap = std::max(0.f, (room_bottom_ - below_selector_ - pad_h - kActionArt.h) / 3);
  const float pad_top = below_selector_ + gap;
  pad_.move_to(pad_top);
  const float buttons_top = pad_top + pad_h + gap;
  for (engine::ImageButton* button : buttons_) {
    if (!button) continue;
    engine::place_top_left(*button, button->local_bounds().x, buttons_top);
  }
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
  burst_.attach(view(), pad_.bottom(), runtime.random(), {app.W / 2, app.H / 2});
  choose_game(*data::game(pad_games().front()));
  shake_listener_ = runtime.events().on_shake([this] { on_shake(); }, engine::Guard(life()));
}

void CheckingScene::hide(engine::Phase phase) {
  if (phase != engine::Phase::Did) return;
  auto& runtime = engine::rt();
  burst_.detach();
  if (shake_listener_) runtime.events().remove(shake_listener_);
  shake_listener_ = 0;
}

void CheckingScene::destroy() {
  lucky_.stop();
  check_when_picked_ = false;
  pad_.clear();
  selector_ = nullptr;
  buttons_ = {};
}

void CheckingScene::choose_game(const data::GameEntry& game) {
  // A pick still running belongs to the game it was made for; its passes would bring back
  // the marks this reset clears.
  lucky_.stop();
  check_when_picked_ = false;
  game_ = &game;
  selector_->select(game.draw_type);
  pad_.reset(game);
  place_blocks(game);
  lotto_counter_ = 0;
}

void CheckingScene::press_pad_ball(int number) {
  const bool mark = !pad_.ball_marked(number);
  pad_.mark_ball(number, mark);
  lotto_counter_ += mark ? 1 : -1;
  if (lotto_counter_ > game_->max_marks) {
    pad_.mark_ball(number, false);
    --lotto_counter_;
    app::myapp().ShowAlert(app::tr(game_->limit_message_key));
  }
}

void CheckingScene::lucky_pick() {
  lucky_.start(*game_, engine::Guard(life()));
}

void CheckingScene::check() {
  // A list reads the marks as its rows come into view: while a pick is still changing them,
  // it opens once the pick has settled, on the marks the pick leaves.
  if (lucky_.running()) {
    check_when_picked_ = true;
    return;
  }
  check_when_picked_ = false;
  if (lotto_counter_ < game_->min_marks_to_check) return;
  engine::OverlayOptions options;
  options.fade_ms = style.check_list_fade_ms;
  options.modal = true;
  options.params.set("draw_type", game_->draw_type);
  engine::rt().scenes().show_overlay(game_->check_list, std::move(options));
}

void CheckingScene::save() const {
  auto& app = app::myapp();
  const std::vector<int> values = pad_.marked_values(*game_);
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

void CheckingScene::pick_settled() {
  if (check_when_picked_ && !lucky_.running()) check();
}

}  // namespace screens::checking
