#pragma once
#include "engine/display/node.hpp"
#include "engine/widgets/scroller.hpp"

namespace engine {

// A vertically scrolling area of a given size. Add children to content(); they scroll by
// dragging (with inertia after release) or the mouse wheel, clipped to the view. The
// scroll range covers the content's height plus the top and bottom padding: at rest the
// content's top lies `top_padding` below the view's top, and scrolled to the end its bottom
// lies `bottom_padding` above the view's bottom. (x, y) is the view's top-left corner.
class ScrollView : public Group {
 public:
  ScrollView(float w, float h, float top_padding = 0, float bottom_padding = 0);
  std::string_view type_name() const override { return "scrollview"; }

  Group& content() const { return *content_; }
  float scroll_y() const;   // 0 at the top; grows as the content moves up
  void scroll_to(float y);  // clamped to the range
  float max_scroll() const;
  void wheel(float units);     // positive scrolls down the content
  void advance(double dt_ms);  // inertia; the runtime calls it every frame

  Rect local_bounds() const override;  // the view's area, whatever the content
  void layout() override;
  bool on_frame(double dt_ms) override {
    advance(dt_ms);
    return scroller_.moving();
  }

 private:
  void place_content();
  Group* content_;
  float view_w_, view_h_, top_padding_, bottom_padding_;
  Scroller scroller_;
};

}  // namespace engine
