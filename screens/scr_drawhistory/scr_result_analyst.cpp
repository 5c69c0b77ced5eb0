#include "screens/scr_drawhistory/scr_result_analyst.hpp"

#include <algorithm>
#include <optional>
#include <string>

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
constexpr float kUnderHeading = 1;         // between a heading and its value
constexpr float kBlockTotalSize = 20;      // the total beside a block of balls, in larger type
constexpr float kBlockGap = 6;             // between the total and the mark's heading there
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

std::string mark_image(int64_t total) {
  return app::lang_image(is_even(total) ? data::img::even_num_ : data::img::odd_num_);
}

}  // namespace

void ResultAnalysisScene::create(const engine::SceneParams& params) {
  const std::string total = app::tr("Total"), even = app::tr("Even Number");
  columns_.heading_h =
      std::max(text_height(total, style.small_text), text_height(even, style.small_text));
  columns_.value_h = std::max(kMarkH, text_height(kWidestLineTotal, style.text));
  columns_.total_w =
      std::max(text_width(total, style.small_text), text_width(kWidestLineTotal, style.text));
  columns_.even_w = std::max(text_width(even, style.small_text), kMarkW);
  columns_.block_w =
      std::max({text_width(total, style.small_text), text_width(kWidestBlockTotal, kBlockTotalSize),
                text_width(even, style.small_text), kMarkW});
  columns_.block_total_h = text_height(kWidestBlockTotal, kBlockTotalSize);
  DrawHistoryScene::create(params);
}

kit::DrawRowLayout ResultAnalysisScene::row_layout(const data::GameEntry& game, float width) const {
  const float reserved = game.block_columns > 0 ? style.column_gap + columns_.block_w
                                                : style.column_gap + columns_.total_w +
                                                      style.column_gap + columns_.even_w;
  return fitted_layout(game, width, reserved);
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
  const float heading_top = middle - (columns_.heading_h + kUnderHeading + columns_.value_h) / 2;
  const float value_middle =
      heading_top + columns_.heading_h + kUnderHeading + columns_.value_h / 2;
  const float even_x = layout.width - layout.left - columns_.even_w / 2;
  const float total_x = even_x - columns_.even_w / 2 - style.column_gap - columns_.total_w / 2;

  auto& total_heading =
      kit::add_text(row, app::tr("Total"), style.small_text, style.black, "total_label");
  engine::place_at(total_heading, {total_x, heading_top}, engine::Align::Center,
                   engine::Align::Start);
  auto& even_heading =
      kit::add_text(row, app::tr("Even Number"), style.small_text, style.black, "even_odd_label");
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
      kit::add_text(row, app::tr("Total"), style.small_text, style.black, "total_label");
  engine::place_at(total_heading, {x, top}, engine::Align::Center, engine::Align::Start);
  top += columns_.heading_h + kUnderHeading;
  const float total_top = top;
  top += total_h + kBlockGap;
  auto& even_heading =
      kit::add_text(row, app::tr("Even Number"), style.small_text, style.black, "even_odd_label");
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
