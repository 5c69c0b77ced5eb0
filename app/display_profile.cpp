#include "app/display_profile.hpp"

#include <cmath>

namespace app {

DisplayProfile display_profile(std::string_view model, int pixel_w, int pixel_h) {
  if (model.starts_with("iPad")) return {360, 480};
  if (model.starts_with("iP"))
    return pixel_h > 960 ? DisplayProfile{320, 568} : DisplayProfile{320, 480};
  // h / w > 1.72, in whole numbers so that a ratio of exactly 1.72 is not taken for more.
  if (pixel_w > 0 && 100LL * pixel_h > 172LL * pixel_w) return {320, 570};
  return {320, 512};
}

ScreenPixels screen_pixels(float W, float H, float ox, float oy, float units_per_pixel) {
  if (units_per_pixel <= 0) return {};
  return {std::lround((W + 2 * ox) / units_per_pixel), std::lround((H + 2 * oy) / units_per_pixel)};
}

bool is_tablet(ScreenPixels pixels) {
  return pixels.w >= 1024 || pixels.h >= 1024;
}

float gui_scale(bool tablet) {
  return tablet ? 0.7f : 1.0f;
}

}  // namespace app
