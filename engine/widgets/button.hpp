#pragma once
#include <functional>
#include <string>

#include "engine/display/node.hpp"

namespace engine {

// An image button: a default and a pressed image (the same path for both is allowed) and an
// optional label on top. It acts on press or on release, as its callbacks ask. Inside a
// scroll or table view, dragging more than a few units hands the touch to the view and the
// button gets no release.
//
// Unlike a plain group, a button honours its anchor: (x, y) is its centre by default, and
// w, h are its size (the image is drawn at that size).
class ImageButton : public Group {
 public:
  ImageButton(std::string image, std::string pressed_image, float w, float h);
  std::string_view type_name() const override { return "button"; }

  std::function<void(ImageButton&)> on_press;    // the moment the finger goes down on it
  std::function<void(ImageButton&)> on_release;  // the finger lifted while still on it

  // An optional label, centred on the button.
  TextNode& set_label(std::string text, float font_size, Color color = Color::black());
  bool pressed() const { return pressed_; }
  ImageNode& image() const { return *image_; }
  const std::string& default_image() const { return default_image_; }
  const std::string& pressed_image() const { return pressed_image_; }

  Rect local_bounds() const override;  // the button's own rectangle
  void layout() override;              // follows changes of size and anchor

 private:
  bool touch(const TouchEvent& ev);
  void set_pressed(bool pressed);
  std::string default_image_, pressed_image_;
  ImageNode* image_;
  TextNode* label_ = nullptr;
  bool pressed_ = false;
};

}  // namespace engine
