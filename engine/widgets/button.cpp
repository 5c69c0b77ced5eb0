/*
 * Turns a touch sequence into a button's pressed look and its on_press and on_release callbacks.
 * Touch events arrive through on_touch, set in the constructor; the pressed flag and the image
 * path are changed together in set_pressed. A label, once set, is centred over the image by
 * layout.
 */
#include "engine/widgets/button.hpp"

#include "engine/input/touch.hpp"
#include "engine/widgets/scroller.hpp"

namespace engine {

ImageButton::ImageButton(std::string image, std::string pressed_image, float w, float h)
    : default_image_(std::move(image)), pressed_image_(std::move(pressed_image)) {
  anchor_x = anchor_y = 0.5f;
  this->w = w;
  this->h = h;
  image_ = &add<ImageNode>(default_image_, w, h);
  on_touch = [this](const TouchEvent& ev) { return touch(ev); };
  layout();
}

// Later calls update the same text node, so a reference returned earlier still refers to the
// label.
TextNode& ImageButton::set_label(std::string text, float font_size, Color color) {
  if (label_) {
    label_->set_text(std::move(text));
    label_->set_font_size(font_size);
    label_->color = color;
  } else {
    label_ = &add<TextNode>(std::move(text), font_size, color);
  }
  layout();
  return *label_;
}

// Scaling spreads from the anchor: width 100, scale 2, anchor 0.5 and x 50 give a rectangle from
// -50 to 150.
Rect ImageButton::local_bounds() const {
  float sw = w * scale, sh = h * scale;
  return Rect{x - anchor_x * sw, y - anchor_y * sh, sw, sh};
}

void ImageButton::layout() {
  // Children are centred on the button's middle, which lies (0.5 - anchor) × size away from
  // the group's origin.
  float cx = (0.5f - anchor_x) * w, cy = (0.5f - anchor_y) * h;
  image_->w = w;
  image_->h = h;
  image_->anchor_x = image_->anchor_y = 0.5f;
  image_->x = cx;
  image_->y = cy;
  if (label_) {
    label_->anchor_x = label_->anchor_y = 0.5f;
    label_->x = cx;
    label_->y = cy;
  }
}

void ImageButton::set_pressed(bool pressed) {
  pressed_ = pressed;
  image_->path = pressed ? pressed_image_ : default_image_;
}

bool ImageButton::touch(const TouchEvent& ev) {
  switch (ev.phase) {
    case TouchPhase::Began: {
      set_pressed(true);
      // A copy: the callback may replace the button's callbacks while it runs.
      if (auto fn = on_press) fn(*this);
      break;
    }
    case TouchPhase::Moved:
      if (hand_drag_to_scroller(*this, ev)) break;  // we receive Cancelled
      // Sliding off the button releases its look and sliding back presses it again, with no
      // callback either way.
      set_pressed(stage_bounds().contains(ev.pos));
      break;
    case TouchPhase::Ended: {
      // Read before set_pressed(false) clears the flag. The release counts only if the button
      // still looked pressed and the finger lifts inside it.
      bool inside = pressed_ && stage_bounds().contains(ev.pos);
      set_pressed(false);
      if (inside) {
        if (auto fn = on_release) fn(*this);
      }
      break;
    }
    case TouchPhase::Cancelled:
      set_pressed(false);
      break;
  }
  return true;
}

}  // namespace engine
