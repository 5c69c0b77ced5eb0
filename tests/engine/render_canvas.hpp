#pragma once
// A software-rendered screen for drawing tests: a device of a given pixel size, its display,
// and the pixels the renderer left.
#include <gtest/gtest.h>

#include "engine/device/device.hpp"
#include "engine/display/node.hpp"
#include "engine/render/software_canvas.hpp"

namespace engine::testing_render {

class Canvas {
 public:
  Canvas(int pixel_w, int pixel_h, float content_w, float content_h)
      : device_(make_device(pixel_w, pixel_h)), display_(device_), canvas_(pixel_w, pixel_h) {
    display_.set_content_size(content_w, content_h);
    EXPECT_TRUE(canvas_.ok());
  }

  void draw(const Group& stage, Color background = Color::black()) {
    canvas_.draw(stage, display_, background);
  }
  render::Pixel at(int x, int y) const { return canvas_.at(x, y); }
  // Pixels in [x0, x1) × [y0, y1) whose channels sum to more than `threshold`.
  int count_lit(int x0, int y0, int x1, int y1, int threshold = 60) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += at(x, y).sum() > threshold ? 1 : 0;
    return n;
  }
  bool save_png(const std::filesystem::path& png) const { return canvas_.save_png(png); }

  const Display& display() const { return display_; }
  render::Renderer& renderer() { return canvas_.renderer(); }

 private:
  static DeviceInfo make_device(int w, int h) {
    DeviceInfo d;
    d.pixel_w = w;
    d.pixel_h = h;
    return d;
  }
  DeviceInfo device_;
  Display display_;
  render::SoftwareCanvas canvas_;
};

// A rect with its top-left corner at (x, y).
inline RectNode& add_rect(Group& g, float x, float y, float w, float h, Color fill) {
  auto& r = g.add<RectNode>(w, h, fill);
  r.anchor_x = r.anchor_y = 0;
  r.x = x;
  r.y = y;
  return r;
}

}  // namespace engine::testing_render
