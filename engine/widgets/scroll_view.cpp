/*
 * Turns drags, wheel turns and inertia into one clamped offset and shifts the content group to
 * match. The scroller owns the offset; place_content() copies it into the content's y and must
 * follow any change to it.
 */
#include "engine/widgets/scroll_view.hpp"

#include <algorithm>

namespace engine {

ScrollView::ScrollView(float w, float h, float top_padding, float bottom_padding)
    : content_(&add<Group>()),
      view_w_(w),
      view_h_(h),
      top_padding_(top_padding),
      bottom_padding_(bottom_padding) {
  this->w = w;
  this->h = h;
  clip = Rect{0, 0, w, h};
  on_touch = [this](const TouchEvent& ev) {
    scroller_.touch(ev, max_scroll());
    place_content();
    return true;
  };
  on_wheel = [this](float units) {
    wheel(units);
    return true;
  };
  place_content();
}

float ScrollView::scroll_y() const {
  return scroller_.offset();
}

float ScrollView::max_scroll() const {
  // The content's own extent, measured from its origin (children placed from y = 0 down).
  float bottom = 0;
  for (const auto& child : content_->children()) {
    if (child->visible) bottom = std::max(bottom, child->local_bounds().bottom());
  }
  // Paddings of 10, a content bottom at 500 and a view height of 400 give 120; content that fits
  // gives 0.
  return std::max(0.f, top_padding_ + bottom + bottom_padding_ - view_h_);
}

void ScrollView::scroll_to(float y) {
  scroller_.set(y, max_scroll());
  place_content();
}

void ScrollView::wheel(float units) {
  scroller_.wheel(units, max_scroll());
  place_content();
}

void ScrollView::advance(double dt_ms) {
  if (!scroller_.moving()) return;
  // A hidden view drops its inertia, so it doesn't resume coasting when shown again.
  if (!effectively_visible()) {
    scroller_.stop();
    return;
  }
  // False during a drag, when the touch handler has already placed the content.
  if (scroller_.advance(dt_ms, max_scroll())) place_content();
}

void ScrollView::layout() {
  // Content may have shrunk since the last scroll.
  scroller_.clamp(max_scroll());
  place_content();
}

Rect ScrollView::local_bounds() const {
  return Rect{x, y, view_w_ * scale, view_h_ * scale};
}

void ScrollView::place_content() {
  content_->x = 0;
  content_->y = top_padding_ - scroller_.offset();
}

}  // namespace engine
