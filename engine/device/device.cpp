#include "engine/device/device.hpp"

#include <algorithm>

namespace engine {

std::optional<DeviceInfo> device_preset(std::string_view name) {
  auto make = [](std::string model, int w, int h, std::string platform, int api) {
    DeviceInfo d;
    d.model = std::move(model);
    d.pixel_w = w;
    d.pixel_h = h;
    d.platform = std::move(platform);
    d.api_level = api;
    return d;
  };
  if (name == "iphone4") return make("iPhone", 640, 960, "iOS", 0);
  if (name == "iphone5") return make("iPhone", 640, 1136, "iOS", 0);
  if (name == "ipad") return make("iPad", 1536, 2048, "iOS", 0);
  if (name == "android-phone") return make("Nexus 5", 1080, 1920, "Android", 23);
  if (name == "android-tablet") return make("Nexus 10", 1600, 2560, "Android", 22);
  return std::nullopt;
}

void Display::set_content_size(float w, float h) {
  w_ = w;
  h_ = h;
  const float pw = static_cast<float>(device_.pixel_w), ph = static_cast<float>(device_.pixel_h);
  if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0) {
    scale_ = 1;
    ox_ = oy_ = 0;
    return;
  }
  scale_ = std::min(pw / w, ph / h);
  ox_ = (pw / scale_ - w) / 2;
  oy_ = (ph / scale_ - h) / 2;
  // The side that fits exactly has no margin; keep it exactly 0 rather than a rounding crumb.
  if (ox_ < 1e-4f) ox_ = 0;
  if (oy_ < 1e-4f) oy_ = 0;
}

std::string_view Display::image_suffix() const {
  // A hair of tolerance so that a ratio such as 1080/720 that lands a bit under 1.5 in
  // float still picks the larger art.
  constexpr float eps = 1e-4f;
  if (scale_ + eps >= 3.0f) return "@4x";
  if (scale_ + eps >= 1.5f) return "@2x";
  return "";
}

}  // namespace engine
