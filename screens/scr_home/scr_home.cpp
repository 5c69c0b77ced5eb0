#include "screens/scr_home/scr_home.hpp"

#include <algorithm>

#include "app/myapp.hpp"
#include "data/catalogue.hpp"
#include "data/image_names.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "screens/scr_home/ball.hpp"
#include "screens/scr_home/home_texts.hpp"
#include "screens/scr_home/prize_button.hpp"
#include "screens/scr_home/share_button.hpp"

namespace screens::home {
namespace {

constexpr engine::Color kBackground = engine::Color::rgb255(249, 248, 248);
constexpr engine::Color kPanelBorder = engine::Color::rgb255(0, 84, 166);
constexpr engine::Color kRed = engine::Color::rgb255(220, 0, 0);
constexpr float kBall = 30;
constexpr float kBallStep = 31;  // 1 unit between neighbouring balls
constexpr float kPad = 4;        // inner margin of a panel

constexpr float kScrollTop = 60, kScrollBottom = 50;

// Width and height of each game's logo artwork, in code order (the prize overlays draw the
// logos of games 1 to 6 at these sizes).
struct LogoArt {
  float w, h;
};
constexpr LogoArt kLogoArt[] = {{120, 60}, {60, 40}, {50, 40}, {60, 40},
                                {50, 40},  {70, 40}, {60, 40}};

bool is_keno(const data::GameEntry& game) {
  return game.main_count == 20;
}

engine::TextNode& add_line(engine::Group& panel, std::string text, std::string name,
                           engine::Color color, float left, float top) {
  auto& line = panel.add<engine::TextNode>(std::move(text), kFontSize, color);
  line.name = std::move(name);
  line.anchor_x = line.anchor_y = 0;
  line.x = left;
  line.y = top;
  return line;
}

}  // namespace

float HomeScene::panel_height(const data::GameEntry& game) {
  if (is_keno(game)) return 160;
  return game.supps_count == 2 ? 100 : 80;
}

void HomeScene::create(const engine::SceneParams&) {
  auto& runtime = engine::rt();
  runtime.set_background(kBackground);
  const auto& app = app::myapp();

  // The share text always tells the latest Powerball draw; with no draw there is nothing to
  // share, and the Powerball panel has no share button.
  const data::DrawRecord* powerball = latest(app.powerball_data_info);
  share_text_ = powerball ? share_message(*powerball) : std::string();

  auto& scroll = view().add<engine::ScrollView>(app.W, app.H, kScrollTop, kScrollBottom);
  scroll.name = "scroll";
  float top = 0;
  for (const auto& game : data::games()) top = build_panel(scroll.content(), game, top) + kPanelGap;
}

void HomeScene::show(engine::Phase phase) {
  if (phase == engine::Phase::Will) engine::rt().scenes().remove_hidden();
}

// Builds one game's panel with its top edge at `top`; returns its bottom edge.
float HomeScene::build_panel(engine::Group& content, const data::GameEntry& game, float top) {
  const auto& app = app::myapp();
  const data::DrawRecord* record = latest(app.*game.results_store);
  const float width = app.W - 4;
  const float height = panel_height(game);

  auto& panel = content.add<engine::Group>();
  panel.name = "panel";
  panel.id = std::to_string(game.draw_type);
  panel.x = 2;
  panel.y = top;

  auto& frame = panel.add<engine::RoundedRectNode>(width, height, 8, engine::Color::white());
  frame.name = "panel_frame";
  frame.anchor_x = frame.anchor_y = 0;
  frame.stroke = kPanelBorder;
  frame.stroke_width = 2;

  // Logo at the left; the draw lines right of it; the balls below (Keno: right of the logo).
  const bool keno = is_keno(game);
  const bool one_line = game.draw_type == 1;  // Powerball: number and date share a line
  // The logo keeps its artwork's proportions, fitted and centred in the space at the left.
  const float box_w = one_line ? 50 : 60;
  const float box_h = one_line ? 30 : (height < 100 ? 36 : 40);
  const LogoArt art = kLogoArt[game.draw_type - 1];
  const float fit = std::min(box_w / art.w, box_h / art.h);
  auto& logo = panel.add<engine::ImageNode>(std::string(game.logo), art.w * fit, art.h * fit);
  logo.name = "logo";
  logo.anchor_x = logo.anchor_y = 0;
  logo.x = kPad + 2 + (box_w - logo.w) / 2;
  logo.y = kPad + 2 + (box_h - logo.h) / 2;

  const float text_left = kPad + 2 + box_w + 6;
  auto& number =
      add_line(panel, draw_number_line(record), "draw_number", kRed, text_left, kPad + 1);
  if (one_line) {
    constexpr float kGap = 8;
    auto& date = add_line(panel, draw_date_line(record), "draw_date", engine::Color::black(),
                          number.x + number.w + kGap, number.y);
    // Long labels (English in a wide face) would run past the panel: the shared line is then
    // drawn a little smaller, at the same type size.
    const float room = width - kPad - text_left;
    const float needed = number.w + kGap + date.w;
    if (needed > room) {
      number.scale = date.scale = room / needed;
      date.x = number.x + (number.w + kGap) * number.scale;
    }
  } else {
    add_line(panel, draw_date_line(record), "draw_date", engine::Color::black(), text_left,
             number.y + 18);
  }

  float balls_top = height - kPad - kBall;  // the ball row sits on the panel's bottom
  float balls_left = kPad + 2;
  int per_row = game.main_count + game.supps_count;
  float row_step = 0;
  if (keno) {
    per_row = 5;
    row_step = 29;
    balls_left = text_left;
    balls_top = kPad + 38;
  }
  if (record) {
    add_draw_balls(panel, game, *record, game.supps_ball, kBall, [&](int i) {
      return engine::Point{balls_left + (i % per_row) * kBallStep,
                           balls_top + (i / per_row) * row_step};
    });
  }

  if (game.has_prizes()) {
    auto& button = add_prize_button(panel, game, record ? text_of(record->draw_no) : "");
    place_top_left(button, width - 2 - button.local_bounds().w,
                   (height - button.local_bounds().h) / 2);
  }
  if (game.draw_type == 1 && record) {
    auto& share = add_share_button(panel, share_text_);
    // Near the right edge, left of the prize button, level with the balls.
    place_top_left(share, width - 2 - 60 - 6 - 25, balls_top + (kBall - 25) / 2);
  }
  return top + height;
}

}  // namespace screens::home
