#pragma once
#include "engine/display/node.hpp"

namespace engine {

// A vertically scrolling area of a given size. Add children to content(); they scroll by
// dragging (with inertia after release) or the mouse wheel, clipped to the view. The
// scroll range covers the content's height plus the top and bottom padding.
class ScrollView : public Group {
 public:
  ScrollView(float w, float h, float top_padding = 0, float bottom_padding = 0);
  std::string_view type_name() const override { return "scrollview"; }

  Group& content() const { return *content_; }
  float scroll_y() const;       // 0 at the top; grows as the content moves up
  void scroll_to(float y);      // clamped to the range
  float max_scroll() const;
  void wheel(float units);      // positive scrolls down the content
  void advance(double dt_ms);   // inertia; the runtime calls it every frame

 private:
  Group* content_;
  float view_w_, view_h_, top_padding_, bottom_padding_;
  float velocity_ = 0;
  bool dragging_ = false;
  float drag_last_y_ = 0;
};

}  // namespace engine
