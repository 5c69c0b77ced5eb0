/*
 * Lays out one past draw as a line of two labels over a grid of balls. The builder and
 * balls_area() take their grid from the same helper, so for the same game and layout the reported
 * area matches where the balls go.
 */
#include "screens/kit/draw_row.hpp"

#include "engine/display/layout.hpp"
#include "screens/kit/style.hpp"
#include "screens/kit/text.hpp"

namespace screens::kit {
namespace {

engine::Grid balls_grid(const data::GameEntry& game, const DrawRowLayout& layout) {
  const size_t count = ball_positions(game, layout.view).size();
  return {{layout.left, layout.balls_top},
          layout.columns > 0 ? layout.columns : count,
          {layout.ball, layout.ball},
          layout.ball_gap};
}

}  // namespace

engine::Rect balls_area(const data::GameEntry& game, const DrawRowLayout& layout) {
  const engine::Grid grid = balls_grid(game, layout);
  const engine::Size extent = grid.extent(ball_positions(game, layout.view).size());
  return {grid.origin.x, grid.origin.y, extent.w, extent.h};
}

DrawRowParts build_draw_row(engine::Group& row, const data::GameEntry& game,
                            const data::DrawRecord* record, const DrawRowLayout& layout) {
  row.name = "row";
  DrawRowParts parts;
  // number and date stay null here, so a caller must check before using them.
  if (!record) return parts;

  parts.number = &add_text(row, draw_number_line(record), layout.label_size, layout.number_color,
                           "draw_number", layout.left, layout.top);
  parts.date =
      &add_text(row, draw_date_line(record), layout.label_size, layout.date_color, "draw_date");
  const float right = layout.width - layout.left;
  const float room = right - layout.left;
  const float needed = parts.number->w + style.label_gap + parts.date->w;
  // One factor shrinks both labels, and with them the gap. At width 320 and left 6 the room is
  // 308; labels and gap needing 385 are scaled by 0.8.
  if (needed > room) parts.number->scale = parts.date->scale = room / needed;
  engine::place_at(*parts.date, {right, layout.top}, engine::Align::End, engine::Align::Start);

  parts.balls = add_draw_balls(row, game, *record, layout.view, balls_grid(game, layout),
                               layout.ball, layout.ball_font);
  return parts;
}

}  // namespace screens::kit
