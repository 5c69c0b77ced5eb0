#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/node.hpp"
#include "engine/widgets/scroller.hpp"

namespace engine {

// A vertical list of rows of given heights. A row exists only while it is in view (plus a
// small margin): the table builds it through the render callback when it comes into view
// and destroys it when it leaves. Rows are found by binary search over prefix sums of their
// heights, so a frame costs the same for 100 rows as for 10,000.
//
// (x, y) is the table's top-left corner. The rows are always clipped to the table's area.
// While the table is hidden nothing is built or destroyed and its scroll position stays.
// Row groups belong to the table: take a row away with delete_row, never remove_from_parent.
class TableView : public Group {
 public:
  // Builds row `index` (0-based) into `row`, a group whose origin is the row's top-left.
  using RenderRow = std::function<void(size_t index, Group& row)>;

  TableView(float w, float h, RenderRow render);
  std::string_view type_name() const override { return "tableview"; }

  void insert_row(float height);  // appends
  // Rows below move up and keep what they show; a row coming into view later is built for
  // its new index. An index past the end does nothing.
  void delete_row(size_t index);
  void delete_all_rows();
  size_t row_count() const { return heights_.size(); }
  float row_top(size_t index) const;  // in table coordinates, before scrolling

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
  // The row groups that exist now, in row order (for tests).
  std::vector<std::pair<size_t, Group*>> live_rows() const;

  Rect local_bounds() const override;  // the table's area, whatever its rows
  void layout() override { update(); }
  void on_frame(double dt_ms) override { advance(dt_ms); }

  // Rows kept beyond each edge of the view, so a slow scroll does not build a row on the
  // very frame it appears.
  static constexpr size_t kMarginRows = 1;

 private:
  RenderRow render_;
  float view_w_, view_h_;
  std::vector<float> heights_;
  std::vector<double> prefix_;  // prefix_[i] = top of row i; prefix_.back() = total height
  Scroller scroller_;
  std::optional<std::string> mask_;
  Group* content_ = nullptr;
  std::vector<std::pair<size_t, Group*>> live_;
  std::vector<std::pair<size_t, Group*>> scratch_;  // reused by update(), so it allocates nothing
  float placed_offset_ = 0;
  bool dirty_ = true;
  bool updating_ = false;
};

}  // namespace engine
