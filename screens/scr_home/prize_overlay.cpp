#include "screens/scr_home/prize_overlay.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "app/myapp.hpp"
#include "data/catalogue.hpp"
#include "data/image_names.hpp"
#include "engine/display/layout.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets/button.hpp"
#include "screens/kit/draw_balls.hpp"
#include "screens/kit/logo.hpp"
#include "screens/kit/screen_room.hpp"
#include "screens/kit/style.hpp"
#include "screens/kit/table_columns.hpp"
#include "screens/kit/text.hpp"

namespace screens::home {
namespace {

using engine::Align;
using kit::style;

constexpr float kFrameInset = 140;  // the frame is this much lower than the screen
constexpr float kFrameDrop = 15;    // its centre lies this far below the screen's middle
constexpr float kFrameRadius = 10;
constexpr float kLineTop = 14;     // the draw line, from the frame's top
constexpr float kLineGap = 10;     // between the draw number and the date
constexpr float kBallsTop = 24;    // the ball row, from the draw line's top
constexpr float kBallGap = 3;      // between the ball row's balls, unless
constexpr float kNineBallGap = 1;  // nine of them fill the frame
constexpr float kHeadingsTop = 8;  // the headings, from the ball row's bottom
constexpr float kRowH = 22;
constexpr float kRowInset = 5;  // a row's strip, from the content area's sides
constexpr float kTextPad = 2;   // from a row strip's end to the nearest text
// Under the combination heading: the combination centred this far right of the heading's
// left end, under its first word, and the supplementary part this much further right.
constexpr float kSignOffset = 10;
constexpr float kSuppsStep = 40;

// The table's columns, left to right; a game without a column leaves it empty.
enum Column : size_t { kDivision, kPrize, kWinners, kSaWinners, kCombination, kColumns };

// The texts of one column: its heading (or none) and its cells, one or two per row.
struct ColumnTexts {
  engine::TextNode* heading = nullptr;
  std::vector<engine::TextNode*> cells;  // the division, prize, winners or SA winners
  std::vector<engine::TextNode*> signs;  // the combination column: comb_sign ...
  std::vector<engine::TextNode*> supps;  // ... and comb_supps where the record has it
};

engine::TextNode& add_cell(engine::Group& parent, std::string text, engine::Color color,
                           std::string name) {
  return kit::add_text(parent, std::move(text), style.table_text, color, std::move(name));
}

float widest(const std::vector<engine::TextNode*>& texts) {
  float w = 0;
  for (const auto* text : texts) w = std::max(w, text->w);
  return w;
}

// A column's extents around its anchor: the division label from its left end, the value
// columns centred, the combination from its heading's left end.
kit::TableColumn extents(Column column, const ColumnTexts& texts) {
  kit::TableColumn out;
  if (column == kCombination) {
    if (texts.heading) out.heading = kit::ColumnSpan::from(0, texts.heading->w);
    out.heading_moves = false;
    for (const auto* sign : texts.signs)
      out.values = out.values.joined(kit::ColumnSpan::from(kSignOffset - sign->w / 2, sign->w));
    for (const auto* supps : texts.supps) {
      const float centre = kSignOffset + kSuppsStep;
      out.values = out.values.joined(kit::ColumnSpan::from(centre - supps->w / 2, supps->w));
    }
    return out;
  }
  if (texts.heading) out.heading = kit::ColumnSpan::centred(texts.heading->w);
  if (!texts.cells.empty()) {
    const float w = widest(texts.cells);
    out.values = column == kDivision ? kit::ColumnSpan::from(0, w) : kit::ColumnSpan::centred(w);
  }
  return out;
}

// The backdrop, hiding the screen underneath (letterbox margins included) round the frame and
// the header, and the frame, centred across, its centre 15 units below the screen's middle.
// The frame takes the screen's height less the inset: from under the header to just over the
// tab bar, however tall the screen. Returns the frame's top edge.
float add_frame(engine::Group& root) {
  const float W = app::myapp().W;
  const engine::Rect screen = kit::screen_room().screen;
  auto& backdrop = root.add<engine::RectNode>(screen.w, screen.h, style.background);
  backdrop.name = "prize_backdrop";
  engine::place_top_left(backdrop, screen.x, screen.y);

  auto& frame = root.add<engine::RoundedRectNode>(W - 2 * style.edge, screen.h - kFrameInset,
                                                  kFrameRadius, style.white);
  frame.name = "prize_frame";
  frame.stroke = style.prize_frame;
  frame.stroke_width = style.frame_stroke;
  frame.x = W / 2;
  frame.y = screen.y + screen.h / 2 + kFrameDrop;
  return frame.y - frame.h / 2;
}

// The header strip right above the frame, but never under the advertising banner: where the
// frame starts too high for that, the strip covers the frame's top edge instead. The back
// button at its left, the logo at its centre.
void add_header(engine::Group& root, const data::GameEntry& game, float frame_top) {
  const auto& app = app::myapp();
  const float strip_top = std::max(frame_top - style.strip_height, kit::screen_room().top);
  const engine::Rect strip{0, strip_top, app.W, style.strip_height};
  auto& header = root.add<engine::ImageNode>(std::string(data::img::panel), strip.w, strip.h);
  header.name = "prize_header";
  engine::place_top_left(header, strip.x, strip.y);

  const std::string back = data::img::per_language(data::img::btn_back_, app::lang);
  auto& back_button = root.add<engine::ImageButton>(back, back, style.back_w, style.back_h);
  back_button.name = "btn_back";
  back_button.on_release = [](engine::ImageButton&) { engine::rt().scenes().hide_overlay(); };
  engine::place_in(back_button, {style.panel_pad, strip.y, style.back_w, strip.h}, Align::Start);
  engine::place_in(kit::add_logo(root, game), strip);
}

// The draw line at the frame's top, and the ball row under it, centred, every supplementary
// number on the blue ball here. Returns the bottom of the ball row's room (kept without a
// draw too).
float add_draw(engine::Group& root, const data::GameEntry& game, const data::DrawRecord* record,
               float frame_top) {
  const float line_top = frame_top + kLineTop;
  auto& number = kit::add_text(root, kit::draw_number_line(record), style.text, style.red,
                               "draw_number", 10, line_top);
  kit::add_text(root, kit::draw_date_line(record), style.text, style.black, "draw_date",
                number.x + number.w + kLineGap, line_top);

  const float size = game.prize_table.ball;
  const size_t total = static_cast<size_t>(game.main_count + game.supps_count);
  const float gap = total > 8 ? kNineBallGap : kBallGap;
  const float balls_top = line_top + kBallsTop;
  if (record) {
    kit::add_draw_balls(
        root, game, *record, kit::DrawView::prize,
        engine::Grid::centred_row(total, {size, size}, gap, app::myapp().W / 2, balls_top), size);
  }
  return balls_top + size;
}

// The column headings the game's table has, each unplaced.
void add_headings(engine::Group& root, const data::PrizeTable& table,
                  std::array<ColumnTexts, kColumns>& columns) {
  auto heading = [&](Column column, std::string_view text) {
    columns[column].heading = &add_cell(root, std::string(text), style.black, "heading");
  };
  heading(kPrize, "Div. Prize");
  heading(kWinners, "Winners");
  if (table.sa_winners) heading(kSaWinners, "SA Winners");
  if (!table.combination.empty()) heading(kCombination, table.combination);
}

// One row of the table with its top at `top`: its strip, and its texts, each unplaced across,
// added to their columns.
void add_row(engine::Group& root, const data::PrizeTable& table, const data::PrizeRecord& prize,
             float top, std::array<ColumnTexts, kColumns>& columns) {
  auto& row = root.add<engine::Group>();
  row.name = "prize_row";
  row.y = top;
  auto& back_strip = row.add<engine::ImageNode>(std::string(data::img::panel),
                                                app::myapp().W - 2 * kRowInset, kRowH);
  engine::place_top_left(back_strip, kRowInset, 0);
  auto cell = [&](std::vector<engine::TextNode*>& list, std::string text, std::string name,
                  engine::Color color = style.black) {
    list.push_back(&add_cell(row, std::move(text), color, std::move(name)));
  };
  cell(columns[kDivision].cells, "Div. " + kit::text_of(prize.prize_index), "prize_index",
       style.division);
  cell(columns[kPrize].cells, kit::text_of(prize.div_prize), "div_prize");
  cell(columns[kWinners].cells, kit::text_of(prize.winners), "winners");
  if (table.sa_winners) cell(columns[kSaWinners].cells, kit::text_of(prize.comb_win), "comb_win");
  if (!table.combination.empty()) {
    auto& combination = columns[kCombination];
    cell(combination.signs, kit::without_spaces(kit::text_of(prize.comb_sign)), "comb_sign");
    if (prize.comb_supps) cell(combination.supps, *prize.comb_supps, "comb_supps");
  }
}

// Places the columns by how wide their texts turned out, so that no two texts of a line touch:
// the headings on the line at `headings_top`, each row's texts across its middle.
void place_table(const std::array<ColumnTexts, kColumns>& columns, float headings_top) {
  std::array<kit::TableColumn, kColumns> spans;
  for (size_t c = 0; c < kColumns; ++c) spans[c] = extents(static_cast<Column>(c), columns[c]);
  const float text_left = kRowInset + kTextPad;
  const kit::ColumnPlaces places =
      kit::place_columns(spans, text_left, app::myapp().W - text_left, style.column_gap);

  const float mid = kRowH / 2;
  for (size_t c = 0; c < kColumns; ++c) {
    const ColumnTexts& texts = columns[c];
    const float anchor = places.anchor[c];
    if (texts.heading)
      engine::place_at(*texts.heading, {places.heading_left[c], headings_top}, Align::Start,
                       Align::Start);
    const Align across = c == kDivision ? Align::Start : Align::Center;
    for (auto* text : texts.cells) engine::place_at(*text, {anchor, mid}, across, Align::Center);
    for (auto* text : texts.signs)
      engine::place_at(*text, {anchor + kSignOffset, mid}, Align::Center, Align::Center);
    for (auto* text : texts.supps)
      engine::place_at(*text, {anchor + kSignOffset + kSuppsStep, mid}, Align::Center,
                       Align::Center);
  }
}

}  // namespace

void PrizeOverlay::create(const engine::SceneParams&) {
  const auto& app = app::myapp();
  const data::GameEntry& game = game_;
  auto& root = view();
  const data::DrawRecord* record = kit::latest(app.results(game));

  const float frame_top = add_frame(root);
  add_header(root, game, frame_top);
  const float headings_top = add_draw(root, game, record, frame_top) + kHeadingsTop;

  // The headings and one row per prize record, as the store holds them now. The texts are
  // made first, so that the columns can be placed by how wide they turn out.
  std::array<ColumnTexts, kColumns> columns;
  add_headings(root, game.prize_table, columns);
  float row_top = headings_top;
  for (const data::PrizeRecord& prize : app.prizes(game)) {
    row_top += kRowStep;
    add_row(root, game.prize_table, prize, row_top, columns);
  }
  place_table(columns, headings_top);
}

}  // namespace screens::home
