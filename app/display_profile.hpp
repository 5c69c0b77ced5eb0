#pragma once
#include <string_view>

namespace app {

// The fixed content area screens lay out in, by device class.
struct DisplayProfile {
  float W = 0, H = 0;
};

// The first matching row wins: an "iPad" model, an "iP" model taller than 960 pixels, any
// other "iP" model, any other device taller than 1.72 times its width, everything else.
DisplayProfile display_profile(std::string_view model, int pixel_w, int pixel_h);

// The screen's full size in device pixels: the visible size in content units (content plus
// both margins) divided by the content units per device pixel, rounded to whole pixels.
struct ScreenPixels {
  long w = 0, h = 0;
};
ScreenPixels screen_pixels(float W, float H, float ox, float oy, float units_per_pixel);

// A tablet has a screen of at least 1024 device pixels in either direction.
bool is_tablet(ScreenPixels pixels);
// The scale of the confirm dialog: 0.7 on a tablet, 1 otherwise.
float gui_scale(bool tablet);

}  // namespace app
