/*
 * Implements the backend without a window: frames go to a software canvas, which a screenshot then
 * saves as a PNG. The event methods do nothing and return at once.
 */
#include "engine/backend/backend.hpp"
#include "engine/device/device.hpp"
#include "engine/render/software_canvas.hpp"

namespace engine {

namespace {

// Draws into a software surface of the device's pixel size; nothing is shown.
class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(std::unique_ptr<render::SoftwareCanvas> canvas)
      : canvas_(std::move(canvas)) {}

  bool headless() const override { return true; }
  size_t pump_events(Runtime&) override { return 0; }
  // The timeout is ignored, so a loop cannot count on this call to pace itself.
  size_t wait_events(Runtime&, int64_t) override { return 0; }
  void wake() override {}

  void present(const Group& stage, const Display& display, Color background) override {
    canvas_->draw(stage, display, background);
  }

  bool screenshot(const Group& stage, const Display& display, Color background,
                  const std::filesystem::path& png) override {
    // Draws afresh, so the picture shows the stage as passed in and needs no present() beforehand.
    canvas_->draw(stage, display, background);
    return canvas_->save_png(png);
  }

 private:
  std::unique_ptr<render::SoftwareCanvas> canvas_;
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend(const Display& display,
                                               const std::filesystem::path& resources) {
  // The canvas takes its size from the display once, here.
  auto canvas = std::make_unique<render::SoftwareCanvas>(display.pixel_w(), display.pixel_h());
  if (!canvas->ok()) return nullptr;
  canvas->renderer().set_resource_dir(resources);
  return std::make_unique<HeadlessBackend>(std::move(canvas));
}

}  // namespace engine
