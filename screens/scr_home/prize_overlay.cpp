#include "screens/scr_home/prize_overlay.hpp"

#include <array>

#include "app/myapp.hpp"
#include "data/catalogue.hpp"
#include "data/image_names.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets/button.hpp"
#include "screens/scr_home/ball.hpp"
#include "screens/scr_home/home_texts.hpp"

namespace screens::home {
namespace {

constexpr std::string_view kPbHeading = "Win  +   Pb";
constexpr std::string_view kSuppsHeading = "Win  +  Supps";

constexpr std::array kMembers{
    PrizeMember{1, 120, 60, 35, true, kPbHeading, 84, 142, 204, 239},
    PrizeMember{2, 60, 40, 35, true, kSuppsHeading, 84, 142, 204, 239},
    PrizeMember{3, 50, 40, 33, true, kSuppsHeading, 84, 142, 204, 239},
    PrizeMember{4, 60, 40, 35, true, kSuppsHeading, 84, 142, 204, 239},
    PrizeMember{5, 50, 40, 35, true, {}, 95, 175, 255, 0},
    PrizeMember{6, 70, 40, 35, false, kPbHeading, 90, 165, 0, 235},
};

constexpr engine::Color kFrameBorder = engine::Color::rgb255(205, 38, 38);
constexpr engine::Color kRed = engine::Color::rgb255(220, 0, 0);
constexpr engine::Color kBlue = engine::Color::rgb255(0, 0, 230);
constexpr float kTableFont = 12;
constexpr float kHeaderH = 40;

engine::TextNode& add_text(engine::Group& parent, std::string text, float size, engine::Color color,
                           std::string name, float x, float y, float anchor_x, float anchor_y) {
  auto& node = parent.add<engine::TextNode>(std::move(text), size, color);
  node.name = std::move(name);
  node.anchor_x = anchor_x;
  node.anchor_y = anchor_y;
  node.x = x;
  node.y = y;
  return node;
}

}  // namespace

std::span<const PrizeMember> prize_members() {
  return kMembers;
}

void PrizeOverlay::create(const engine::SceneParams&) {
  const auto& app = app::myapp();
  const data::GameEntry& game = *data::game(member_.draw_type);
  const data::DrawRecord* record = latest(app.*game.results_store);
  const data::PrizeList& prizes = app.*game.prize_store;
  const float W = app.W, H = app.H;
  const float sx = W / 320;  // column places are given for a 320-wide content area
  auto& root = view();

  // The frame, centred horizontally, its centre 15 units below the middle.
  auto& frame = root.add<engine::RoundedRectNode>(W - 4, H - 140, 10, engine::Color::white());
  frame.name = "prize_frame";
  frame.stroke = kFrameBorder;
  frame.stroke_width = 2;
  frame.x = W / 2;
  frame.y = H / 2 + 15;
  const float frame_top = frame.y - frame.h / 2;

  // The header strip right above the frame: back button at its left, the logo at its centre.
  auto& header = root.add<engine::ImageNode>(std::string(data::img::panel), W, kHeaderH);
  header.name = "prize_header";
  header.anchor_x = header.anchor_y = 0;
  header.x = 0;
  header.y = frame_top - kHeaderH;
  const float header_mid = header.y + kHeaderH / 2;

  const std::string back = data::img::per_language(data::img::btn_back_, app::lang);
  auto& back_button = root.add<engine::ImageButton>(back, back, 45.f, 33.f);
  back_button.name = "btn_back";
  back_button.on_release = [](engine::ImageButton&) { engine::rt().scenes().hide_overlay(); };
  place_top_left(back_button, 4, header_mid - 33.f / 2);

  auto& logo = root.add<engine::ImageNode>(std::string(game.logo), member_.logo_w, member_.logo_h);
  logo.name = "logo";
  logo.x = W / 2;
  logo.y = header_mid;

  // The draw line.
  const float line_top = frame_top + 14;
  auto& number =
      add_text(root, draw_number_line(record), kFontSize, kRed, "draw_number", 10, line_top, 0, 0);
  add_text(root, draw_date_line(record), kFontSize, engine::Color::black(), "draw_date",
           number.x + number.w + 10, line_top, 0, 0);

  // The ball row, centred; every supplementary number on the blue ball here.
  const float size = member_.ball;
  const int total = game.main_count + game.supps_count;
  const float step = size + (total > 8 ? 1 : 3);  // Oz Lotto's nine balls fill the frame
  const float balls_top = line_top + 24;
  const float balls_left = (W - ((total - 1) * step + size)) / 2;
  if (record) {
    add_draw_balls(root, game, *record, game.prize_supps_ball, size, [&](int i) {
      return engine::Point{balls_left + i * step, balls_top};
    });
  }

  // Column headings.
  const float headings_top = balls_top + size + 8;
  const engine::Color black = engine::Color::black();
  add_text(root, "Div. Prize", kTableFont, black, "heading", member_.prize_x * sx, headings_top,
           0.5f, 0);
  add_text(root, "Winners", kTableFont, black, "heading", member_.winners_x * sx, headings_top,
           0.5f, 0);
  if (member_.sa_winners)
    add_text(root, "SA Winners", kTableFont, black, "heading", member_.sa_x * sx, headings_top,
             0.5f, 0);
  const float comb_left = member_.combination_x * sx;
  if (!member_.combination.empty())
    add_text(root, std::string(member_.combination), kTableFont, black, "heading", comb_left,
             headings_top, 0, 0);

  // One row per prize record, as the store holds them now.
  float row_top = headings_top;
  for (const data::PrizeRecord& prize : prizes) {
    row_top += kRowStep;
    auto& row = root.add<engine::Group>();
    row.name = "prize_row";
    row.y = row_top;
    auto& strip = row.add<engine::ImageNode>(std::string(data::img::panel), W - 10, 22.f);
    strip.anchor_x = strip.anchor_y = 0;
    strip.x = 5;
    const float mid = 11;
    add_text(row, "Div. " + text_of(prize.prize_index), kTableFont, kBlue, "prize_index", 10, mid,
             0, 0.5f);
    add_text(row, text_of(prize.div_prize), kTableFont, black, "div_prize", member_.prize_x * sx,
             mid, 0.5f, 0.5f);
    add_text(row, text_of(prize.winners), kTableFont, black, "winners", member_.winners_x * sx, mid,
             0.5f, 0.5f);
    if (member_.sa_winners)
      add_text(row, text_of(prize.comb_win), kTableFont, black, "comb_win", member_.sa_x * sx, mid,
               0.5f, 0.5f);
    if (!member_.combination.empty()) {
      add_text(row, without_spaces(text_of(prize.comb_sign)), kTableFont, black, "comb_sign",
               comb_left + 10, mid, 0.5f, 0.5f);
      if (prize.comb_supps)
        add_text(row, *prize.comb_supps, kTableFont, black, "comb_supps", comb_left + 50, mid, 0.5f,
                 0.5f);
    }
  }
}

}  // namespace screens::home
