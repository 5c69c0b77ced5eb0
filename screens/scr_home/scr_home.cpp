#include "screens/scr_home/scr_home.hpp"

#include "app/myapp.hpp"
#include "data/catalogue.hpp"
#include "engine/display/layout.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "screens/kit/draw_balls.hpp"
#include "screens/kit/logo.hpp"
#include "screens/kit/screen_room.hpp"
#include "screens/kit/style.hpp"
#include "screens/kit/text.hpp"
#include "screens/scr_home/prize_button.hpp"
#include "screens/scr_home/share_button.hpp"
#include "screens/scr_home/share_message.hpp"

namespace screens::home {
namespace {

using kit::style;

// The room at a panel's left that its logo is fitted into: beside a shared number-and-date
// line the logo stays small; a low panel's a little lower than a tall one's.
engine::Size logo_room(const data::GameEntry& game, bool shared_line) {
  if (shared_line) return {50, 30};
  return {60, game.latest.height < 100 ? 36.f : 40.f};
}

constexpr float kTextGap = 6;         // between the logo's room and the draw lines
constexpr float kLineTop = 3;         // the first draw line's top, clear of the 2-unit border
constexpr float kBallsRoom = 2;       // the least room between the draw lines and the balls
constexpr float kShareGap = 6;        // between the share button and the prize button
constexpr float kBlockSpread = 1.5f;  // a block's columns at most this many balls apart
// A panel is as wide as the content less the edges.
float panel_width() {
  return app::myapp().W - 2 * style.edge;
}

// A panel's two draw lines, the number above the date, as a panel's layout moves them.
struct DrawLines {
  engine::TextNode& number;
  engine::TextNode& date;
};

// The panel's group with its frame, as high as the game's panel.
engine::Group& add_panel(engine::Group& content, const data::GameEntry& game, float top) {
  auto& panel = content.add<engine::Group>();
  panel.name = "panel";
  panel.id = std::to_string(game.draw_type);
  panel.x = style.edge;
  panel.y = top;

  auto& frame = panel.add<engine::RoundedRectNode>(panel_width(), game.latest.height,
                                                   style.panel_radius, style.white);
  frame.name = "panel_frame";
  frame.anchor_x = frame.anchor_y = 0;
  frame.stroke = style.panel_border;
  frame.stroke_width = style.frame_stroke;
  return panel;
}

// The draw number and, under it, the date, their left ends at `left`.
DrawLines add_draw_lines(engine::Group& panel, const data::DrawRecord* record, float left) {
  auto& number = kit::add_text(panel, kit::draw_number_line(record), style.text, style.red,
                               "draw_number", left, kLineTop);
  auto& date = kit::add_text(panel, kit::draw_date_line(record), style.text, style.black,
                             "draw_date", left, number.y + number.h);
  return {number, date};
}

// Where the balls go: one line on the panel's bottom, from its left.
engine::Grid ball_line(const data::GameEntry& game, float inset) {
  const float ball = style.ball;
  const size_t count = static_cast<size_t>(game.main_count + game.supps_count);
  return {{inset, game.latest.height - style.panel_pad - ball},
          count,
          {ball, ball},
          {style.ball_gap, 0}};
}

// A block of lines of balls right of the logo (Keno), on the panel's bottom, under the draw
// lines as every panel has them. Four full-size rows would not fit under two lines in the
// panel, so the block's balls are as large as the room below the lines allows, and its columns
// spread into the room beside them (the panel has no prize button), up to a ball and a half
// apart. Returns the grid and the balls' size.
std::pair<engine::Grid, float> ball_block(const data::GameEntry& game, float left, float right,
                                          DrawLines lines) {
  const size_t count = static_cast<size_t>(game.main_count + game.supps_count);
  const size_t columns = static_cast<size_t>(game.block_columns);
  const size_t rows = (count + columns - 1) / columns;
  const float top = lines.date.y + lines.date.h + kBallsRoom;
  const float bottom = game.latest.height - style.panel_pad;
  const float gaps_down = style.ball_gap * static_cast<float>(rows - 1);
  const float ball = std::min(style.ball, (bottom - top - gaps_down) / static_cast<float>(rows));
  const float spread =
      std::min(kBlockSpread * ball, (right - left - ball) / static_cast<float>(columns - 1));
  const engine::Grid block{{left, bottom - ball * static_cast<float>(rows) - gaps_down},
                           columns,
                           {ball, ball},
                           {spread - ball, style.ball_gap}};
  return {block, ball};
}

// Number and date share the top line (Powerball) when they fit there beside the small logo at
// full size; true when they do. Otherwise (English is the widest) they stay two lines, as in
// the other low panels, whose logo room, line pitch and insets they then have.
bool share_top_line(DrawLines lines, float line_right) {
  engine::TextNode& number = lines.number;
  engine::TextNode& date = lines.date;
  if (number.x + number.w + style.label_gap + date.w > line_right) return false;
  date.x = number.x + number.w + style.label_gap;
  date.y = number.y;
  return true;
}

}  // namespace

void HomeScene::create(const engine::SceneParams&) {
  auto& runtime = engine::rt();
  runtime.set_background(style.background);
  const auto& app = app::myapp();

  // The share text always tells the latest Powerball draw; with no draw there is nothing to
  // share, and the Powerball panel has no share button.
  const data::DrawRecord* powerball = kit::latest(app.results(*data::game(1)));
  share_text_ = powerball ? share_message(*powerball) : std::string();

  // The column scrolls over the whole screen, beneath the banner and the tab bar: at rest its
  // first panel lies just under the banner, scrolled to the end its last just over the bar.
  const engine::Rect screen = kit::screen_room().screen;
  auto& scroll =
      view().add<engine::ScrollView>(app.W, screen.h, style.scroll_top, style.scroll_bottom);
  scroll.name = "scroll";
  engine::place_top_left(scroll, 0, screen.y);
  float top = 0;
  for (const auto& game : data::games())
    top = build_panel(scroll.content(), game, top) + style.panel_gap;
}

void HomeScene::show(engine::Phase phase) {
  if (phase == engine::Phase::Will) engine::rt().scenes().remove_hidden();
}

// Builds one game's panel with its top edge at `top`; returns its bottom edge.
float HomeScene::build_panel(engine::Group& content, const data::GameEntry& game, float top) {
  const data::DrawRecord* record = kit::latest(app::myapp().results(game));
  const float inset = style.panel_pad + style.edge;  // the frame's border lies inside the pad
  auto& panel = add_panel(content, game, top);

  // Logo at the left; the draw lines right of it; the balls below (a block: right of the logo).
  const float right = panel_width() - inset;
  const auto text_left = [inset](engine::Size room) { return inset + room.w + kTextGap; };
  engine::Size room = logo_room(game, game.latest.one_line);
  const DrawLines lines = add_draw_lines(panel, record, text_left(room));
  if (game.latest.one_line && !share_top_line(lines, right)) {
    room = logo_room(game, false);
    lines.number.x = lines.date.x = text_left(room);
  }
  const engine::Rect logo_box{inset, inset, room.w, room.h};
  const auto [balls, ball] = game.block_columns > 0
                                 ? ball_block(game, text_left(room), right, lines)
                                 : std::pair{ball_line(game, inset), style.ball};
  if (record) kit::add_draw_balls(panel, game, *record, kit::DrawView::full, balls, ball);
  kit::add_logo_fitted(panel, game, logo_box);
  add_buttons(panel, game, record, balls.origin.y);
  return top + game.latest.height;
}

// The prize button at the right edge, level with the panel's middle; the share button left of
// it, level with the balls, whose line starts at `balls_top`.
void HomeScene::add_buttons(engine::Group& panel, const data::GameEntry& game,
                            const data::DrawRecord* record, float balls_top) {
  const float right = panel_width() - style.edge;
  float buttons_left = right;
  if (game.has_prizes()) {
    auto& button = add_prize_button(panel, game, record ? kit::text_of(record->draw_no) : "");
    engine::place_in(button, {0, 0, right, game.latest.height}, engine::Align::End);
    buttons_left = button.local_bounds().x;
  }
  if (!game.share_name.empty() && record) {
    auto& share = add_share_button(panel, share_text_);
    engine::place_in(share, {0, balls_top, buttons_left - kShareGap, style.ball},
                     engine::Align::End);
  }
}

}  // namespace screens::home
