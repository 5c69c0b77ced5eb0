#include "screens/scr_home/prize_overlay.hpp"

#include "app/myapp.hpp"
#include "data/catalogue.hpp"
#include "data/image_names.hpp"
#include "engine/display/layout.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets/button.hpp"
#include "screens/kit/draw_balls.hpp"
#include "screens/kit/logo.hpp"
#include "screens/kit/style.hpp"
#include "screens/kit/text.hpp"

namespace screens::home {
namespace {

using engine::Align;
using kit::style;

// Where the value columns stand, in units of a 320-wide content area (scaled to the real
// width): the centres of "Div. Prize", "Winners" and "SA Winners", and the left end of the
// combination heading. The places depend only on which columns the table has.
struct Columns {
  float prize, winners, sa, combination;
};
Columns columns_for(const data::PrizeTable& table) {
  if (!table.sa_winners) return {90, 165, 0, 235};
  if (table.combination.empty()) return {95, 175, 255, 0};
  return {84, 142, 204, 239};
}

constexpr float kBackW = 45, kBackH = 33;
constexpr float kFrameInset = 140;  // the frame is this much lower than the content area
constexpr float kFrameDrop = 15;    // its centre lies this far below the content's middle
constexpr float kRowH = 22;
constexpr float kSuppsStep = 40;  // from the combination to its supplementary part

engine::TextNode& add_cell(engine::Group& parent, std::string text, engine::Color color,
                           std::string name, engine::Point at, Align across, Align down) {
  auto& node = kit::add_text(parent, std::move(text), style.table_text, color, std::move(name));
  engine::place_at(node, at, across, down);
  return node;
}

}  // namespace

void PrizeOverlay::create(const engine::SceneParams&) {
  const auto& app = app::myapp();
  const data::GameEntry& game = game_;
  const data::PrizeTable& table = game.prize_table;
  const data::DrawRecord* record = kit::latest(app.*game.results_store);
  const data::PrizeList& prizes = app.*game.prize_store;
  const float W = app.W, H = app.H;
  const float sx = W / 320;
  const Columns at = columns_for(table);
  auto& root = view();

  // The frame, centred horizontally, its centre 15 units below the middle.
  auto& frame =
      root.add<engine::RoundedRectNode>(W - 2 * style.edge, H - kFrameInset, 10, style.white);
  frame.name = "prize_frame";
  frame.stroke = style.prize_frame;
  frame.stroke_width = 2;
  frame.x = W / 2;
  frame.y = H / 2 + kFrameDrop;
  const float frame_top = frame.y - frame.h / 2;

  // The header strip right above the frame: back button at its left, the logo at its centre.
  const engine::Rect strip{0, frame_top - style.strip_height, W, style.strip_height};
  auto& header = root.add<engine::ImageNode>(std::string(data::img::panel), W, strip.h);
  header.name = "prize_header";
  engine::place_top_left(header, strip.x, strip.y);

  const std::string back = data::img::per_language(data::img::btn_back_, app::lang);
  auto& back_button = root.add<engine::ImageButton>(back, back, kBackW, kBackH);
  back_button.name = "btn_back";
  back_button.on_release = [](engine::ImageButton&) { engine::rt().scenes().hide_overlay(); };
  engine::place_in(back_button, {style.panel_pad, strip.y, kBackW, strip.h}, Align::Start);
  engine::place_in(kit::add_logo(root, game), strip);

  // The draw line.
  const float line_top = frame_top + 14;
  auto& number = kit::add_text(root, kit::draw_number_line(record), style.text, style.red,
                               "draw_number", 10, line_top);
  kit::add_text(root, kit::draw_date_line(record), style.text, style.black, "draw_date",
                number.x + number.w + 10, line_top);

  // The ball row, centred; every supplementary number on the blue ball here.
  const float size = table.ball;
  const size_t total = static_cast<size_t>(game.main_count + game.supps_count);
  const float gap = total > 8 ? 1 : 3;  // nine balls fill the frame
  const float balls_top = line_top + 24;
  if (record) {
    kit::add_draw_balls(root, game, *record, kit::DrawView::prize,
                        engine::Grid::centred_row(total, {size, size}, gap, W / 2, balls_top),
                        size);
  }

  // Column headings.
  const float headings_top = balls_top + size + 8;
  const engine::Color black = style.black;
  add_cell(root, "Div. Prize", black, "heading", {at.prize * sx, headings_top}, Align::Center,
           Align::Start);
  add_cell(root, "Winners", black, "heading", {at.winners * sx, headings_top}, Align::Center,
           Align::Start);
  if (table.sa_winners)
    add_cell(root, "SA Winners", black, "heading", {at.sa * sx, headings_top}, Align::Center,
             Align::Start);
  const float comb_left = at.combination * sx;
  if (!table.combination.empty())
    add_cell(root, std::string(table.combination), black, "heading", {comb_left, headings_top},
             Align::Start, Align::Start);

  // One row per prize record, as the store holds them now.
  float row_top = headings_top;
  for (const data::PrizeRecord& prize : prizes) {
    row_top += kRowStep;
    auto& row = root.add<engine::Group>();
    row.name = "prize_row";
    row.y = row_top;
    auto& back_strip = row.add<engine::ImageNode>(std::string(data::img::panel), W - 10, kRowH);
    engine::place_top_left(back_strip, 5, 0);
    const float mid = kRowH / 2;
    auto cell = [&](std::string text, std::string name, float x, Align across = Align::Center) {
      add_cell(row, std::move(text), black, std::move(name), {x, mid}, across, Align::Center);
    };
    add_cell(row, "Div. " + kit::text_of(prize.prize_index), style.division, "prize_index",
             {10, mid}, Align::Start, Align::Center);
    cell(kit::text_of(prize.div_prize), "div_prize", at.prize * sx);
    cell(kit::text_of(prize.winners), "winners", at.winners * sx);
    if (table.sa_winners) cell(kit::text_of(prize.comb_win), "comb_win", at.sa * sx);
    if (!table.combination.empty()) {
      cell(kit::without_spaces(kit::text_of(prize.comb_sign)), "comb_sign", comb_left + 10);
      if (prize.comb_supps) cell(*prize.comb_supps, "comb_supps", comb_left + 10 + kSuppsStep);
    }
  }
}

}  // namespace screens::home
