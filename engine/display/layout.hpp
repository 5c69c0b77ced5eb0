#pragma once
#include <cstddef>
#include <span>

#include "engine/core/geometry.hpp"
#include "engine/display/node.hpp"

namespace engine {

// Layout places nodes by their bounds. A node's anchor only says which of its points (x, y)
// names; these helpers put the node's bounds where they are asked to, whatever its anchor or
// (for a group) wherever its children lie. Screens lay out with them and never compute an
// anchor offset by hand.

enum class Align { Start, Center, End };

// Moves the node so that its bounds' top-left corner lands on (left, top), in its parent's
// coordinates.
void place_top_left(Node& node, float left, float top);
// Moves the node so that its bounds sit in `box` (parent coordinates) as aligned: Start is the
// box's left or top edge, End its right or bottom edge, Center its middle.
void place_in(Node& node, Rect box, Align horizontal = Align::Center,
              Align vertical = Align::Center);

// Moves the node so that `point` is its bounds' left edge, centre or right edge across (Start,
// Center, End) and its top, middle or bottom down: a column's centre, a line's right end.
void place_at(Node& node, Point point, Align horizontal, Align vertical);

// Equal cells in reading order: cell 0 at the top left, `columns` cells to a line, lines one
// under the other. A row is a grid of one line, a column a grid of one column.
struct Grid {
  Point origin;        // top-left corner of cell 0
  size_t columns = 1;  // cells per line (at least 1)
  Size cell;           // every cell's size
  Size gap;            // between neighbouring cells, across and down

  Rect cell_rect(size_t index) const;
  // The bounds of `count` cells laid out.
  Size extent(size_t count) const;

  // `count` cells of `cell` size, `gap` apart, in one line centred horizontally on `centre_x`.
  static Grid centred_row(size_t count, Size cell, float gap, float centre_x, float top);
  // `count` cells in one line spread evenly across [left, left + width]: equal gaps between
  // them and half a gap at each end.
  static Grid spread_row(size_t count, Size cell, float left, float width, float top);
};

// Puts node i into cell i of the grid, aligned in it as given.
void lay_out(std::span<Node* const> nodes, const Grid& grid, Align horizontal = Align::Center,
             Align vertical = Align::Center);

}  // namespace engine
