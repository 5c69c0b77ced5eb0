#pragma once
#include <span>
#include <vector>

namespace screens::kit {

// Where a column's texts lie across, relative to the column's anchor: from `left` to `right`.
struct ColumnSpan {
  float left = 0, right = 0;
  bool present = false;  // the column has no such text (no heading, or no rows yet)

  static ColumnSpan centred(float width) { return {-width / 2, width / 2, true}; }
  static ColumnSpan from(float left, float width) { return {left, left + width, true}; }
  // The smallest span holding both (either may be absent).
  ColumnSpan joined(const ColumnSpan& other) const;
};

// One column of a table with a heading line above its rows: where its heading belongs and
// where the widest of its values lies, each relative to the column's anchor.
struct TableColumn {
  ColumnSpan heading, values;
  // Whether the heading may stand off its place when the heading line has no room for it
  // there. A column whose values are placed from its heading keeps the heading in place.
  bool heading_moves = true;
};

struct ColumnPlaces {
  std::vector<float> anchor;        // each column's anchor
  std::vector<float> heading_left;  // where each heading begins (its place unless moved)
  float gap = 0;  // the least space between neighbouring texts of the heading line or a row
};

// Places the columns, left to right, between `left` and `right`. When every heading can stay
// in its place with at least `wanted_gap` between neighbouring texts, the room left over is
// shared out as equal gaps (and a little of it at the two ends). Otherwise the texts are kept
// `wanted_gap` apart (or as far apart as the room allows) and the headings that must give way stand
// off their places by as little as possible.
ColumnPlaces place_columns(std::span<const TableColumn> columns, float left, float right,
                           float wanted_gap);

}  // namespace screens::kit
