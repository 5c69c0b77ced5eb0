#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/node.hpp"
#include "engine/widgets/scroller.hpp"

namespace engine {

class TableView;

// A row of a table view: the group a row's nodes are built into, with its origin at the
// row's top-left corner. It always knows its current index, so a control inside it asks for
// the index when it acts (after rows above it were deleted, the index has moved with it).
class TableRow : public Group {
 public:
  size_t index() const { return index_; }
  // The row that holds `node` (or is it), or null when it lies in no table row.
  static TableRow* of(Node& node);

 private:
  friend class TableView;
  size_t index_ = 0;
};

// What a table view shows: the model's side of a model/view split. The view asks the source
// how many rows there are and how tall each is when it is (re)loaded or told of a change, and
// asks it to build a row when the row comes into view.
struct TableSource {
  std::function<size_t()> row_count;
  std::function<float(size_t index)> row_height;
  // Builds the row's nodes into `row` (empty, its index set).
  std::function<void(TableRow& row)> build_row;

  // When above 0, every row is this high: the view then keeps no per-row heights, so a list
  // of 10,000 rows costs no more to make than one of 100. row_height is not asked.
  float uniform_row_height = 0;
  // Room below the last row, scrolled with the rows: a table whose bottom runs under
  // something else keeps that much, so that its last row can still be scrolled into sight.
  float room_below = 0;

  // `count` rows, all `height` high.
  static TableSource uniform(size_t count, float height, std::function<void(TableRow&)> build);
};

// A vertical list of rows. A row exists only while it is in view (plus a small margin): the
// table builds it through the source when it comes into view and destroys it when it leaves.
// Rows are found by binary search over prefix sums of their heights, so a frame costs the same
// for 100 rows as for 10,000.
//
// The table reads the row count and heights when it is made and on reload(); when the source
// gains or loses rows, tell the table with rows_inserted or rows_removed, after the source has
// changed. Rows in view keep what they show and move with their records.
//
// (x, y) is the table's top-left corner. The rows are always clipped to the table's area.
// While the table is hidden nothing is built or destroyed and its scroll position stays.
// Row groups belong to the table: never remove_from_parent one.
class TableView : public Group {
 public:
  TableView(float w, float h, TableSource source);
  std::string_view type_name() const override { return "tableview"; }

  // Reads the count and every height again and rebuilds the rows in view.
  void reload();
  // The source has gained `count` rows at `index` (at the end when index is the old count).
  void rows_inserted(size_t index, size_t count = 1);
  // The source has lost the rows [index, index + count). Rows below move up; rows past the
  // end are ignored.
  void rows_removed(size_t index, size_t count = 1);

  size_t row_count() const { return count_; }
  float row_top(size_t index) const;  // in table coordinates, before scrolling
  // The row of that index if it exists now (it is in view or near it).
  TableRow* live_row(size_t index) const;

  float scroll_y() const { return scroller_.offset(); }
  void scroll_to(float y);
  float max_scroll() const;
  void wheel(float units);
  // Clips to a mask image of the table's size (the image's path is kept for the dump).
  void set_mask(std::string mask_image);
  const std::optional<std::string>& mask() const { return mask_; }

  // Creates rows that came into view and destroys those that left. The runtime calls it
  // every turn before drawing, and before a dump or a hit test.
  void update();
  void advance(double dt_ms);  // inertia
  // The rows that exist now, in row order.
  const std::vector<TableRow*>& live_rows() const { return live_; }

  Rect local_bounds() const override;  // the table's area, whatever its rows
  void layout() override { update(); }
  bool on_frame(double dt_ms) override {
    advance(dt_ms);
    return scroller_.moving();
  }

  // Rows kept beyond each edge of the view, so a slow scroll does not build a row on the
  // very frame it appears.
  static constexpr size_t kMarginRows = 1;

 private:
  void rebuild_prefix(size_t from);
  bool uniform() const { return source_.uniform_row_height > 0; }
  double top_of(size_t index) const;  // index may be count_: the bottom of the last row
  float height_of(size_t index) const;
  // The rows [first, end) that overlap the band [top, bottom) of the content.
  std::pair<size_t, size_t> rows_between(double top, double bottom) const;
  TableSource source_;
  float view_w_, view_h_;
  size_t count_ = 0;
  // Rows of their own heights only: prefix_[i] = top of row i; prefix_.back() = total height.
  std::vector<float> heights_;
  std::vector<double> prefix_;
  Scroller scroller_;
  std::optional<std::string> mask_;
  Group* content_ = nullptr;
  std::vector<TableRow*> live_;
  std::vector<TableRow*> scratch_;  // reused by update(), so it allocates nothing
  float placed_offset_ = 0;
  bool dirty_ = true;
  bool updating_ = false;
};

}  // namespace engine
