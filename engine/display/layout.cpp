/*
 * Positions nodes by moving their bounds, with one function, place_top_left, doing the actual
 * move. place_in turns a box and two alignments into a corner for it; place_at and lay_out go
 * through place_in. Grid is pure arithmetic and touches no node.
 */
#include "engine/display/layout.hpp"

#include <algorithm>

namespace engine {

// Adding the difference keeps the anchor's offset intact: with x at 50 and bounds starting at 30,
// a left of 10 moves x to 30.
void place_top_left(Node& node, float left, float top) {
  const Rect bounds = node.local_bounds();
  node.x += left - bounds.x;
  node.y += top - bounds.y;
}

namespace {
// A size larger than the room overhangs: 120 centred in 100 starts 10 before the box.
float aligned(float start, float room, float size, Align align) {
  switch (align) {
    case Align::Start:
      return start;
    case Align::Center:
      return start + (room - size) / 2;
    case Align::End:
      return start + room - size;
  }
  return start;
}
}  // namespace

void place_in(Node& node, Rect box, Align horizontal, Align vertical) {
  const Rect bounds = node.local_bounds();
  place_top_left(node, aligned(box.x, box.w, bounds.w, horizontal),
                 aligned(box.y, box.h, bounds.h, vertical));
}

void place_at(Node& node, Point point, Align horizontal, Align vertical) {
  // In a box without size, Center shifts back by half the node's size and End by all of it.
  place_in(node, {point.x, point.y, 0, 0}, horizontal, vertical);
}

Rect Grid::cell_rect(size_t index) const {
  // Zero columns count as one, which avoids dividing by zero.
  const size_t per_line = std::max<size_t>(1, columns);
  const size_t column = index % per_line, line = index / per_line;
  return {origin.x + static_cast<float>(column) * (cell.w + gap.w),
          origin.y + static_cast<float>(line) * (cell.h + gap.h), cell.w, cell.h};
}

Size Grid::extent(size_t count) const {
  // Without this return, count - 1 would wrap around for an unsigned zero.
  if (count == 0) return {0, 0};
  const size_t per_line = std::max<size_t>(1, columns);
  const size_t across = std::min(count, per_line);
  // Rounds up: 7 cells at 3 to a line need 3 lines.
  const size_t lines = (count + per_line - 1) / per_line;
  return {static_cast<float>(across) * cell.w + static_cast<float>(across - 1) * gap.w,
          static_cast<float>(lines) * cell.h + static_cast<float>(lines - 1) * gap.h};
}

Grid Grid::centred_row(size_t count, Size cell, float gap, float centre_x, float top) {
  Grid grid{{0, top}, std::max<size_t>(1, count), cell, {gap, 0}};
  grid.origin.x = centre_x - grid.extent(count).w / 2;
  return grid;
}

Grid Grid::spread_row(size_t count, Size cell, float left, float width, float top) {
  const size_t n = std::max<size_t>(1, count);
  // Three cells of 80 in a width of 300 leave gaps of 20, so the first starts at left + 10 and the
  // last ends at left + 290.
  const float gap = (width - static_cast<float>(n) * cell.w) / static_cast<float>(n);
  return Grid{{left + gap / 2, top}, n, cell, {gap, 0}};
}

void lay_out(std::span<Node* const> nodes, const Grid& grid, Align horizontal, Align vertical) {
  for (size_t i = 0; i < nodes.size(); ++i) {
    // A null entry leaves its cell empty; later nodes keep their places.
    if (nodes[i]) place_in(*nodes[i], grid.cell_rect(i), horizontal, vertical);
  }
}

}  // namespace engine
