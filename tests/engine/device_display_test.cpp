#include <gtest/gtest.h>

#include <cmath>

#include "engine/device/device.hpp"

namespace engine {
namespace {

DeviceInfo device_of(int w, int h) {
  DeviceInfo d;
  d.pixel_w = w;
  d.pixel_h = h;
  return d;
}

TEST(DevicePreset, KnownNamesGiveTheirModelSizeAndPlatform) {
  struct Case {
    const char* name;
    const char* model;
    int w, h;
    const char* platform;
  };
  const Case cases[] = {
      {"iphone4", "iPhone", 640, 960, "iOS"},
      {"iphone5", "iPhone", 640, 1136, "iOS"},
      {"ipad", "iPad", 1536, 2048, "iOS"},
      {"android-phone", nullptr, 1080, 1920, "Android"},
      {"android-tablet", nullptr, 1600, 2560, "Android"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto d = device_preset(c.name);
    ASSERT_TRUE(d.has_value());
    if (c.model) {
      EXPECT_EQ(d->model, c.model);
    }
    EXPECT_EQ(d->pixel_w, c.w);
    EXPECT_EQ(d->pixel_h, c.h);
    EXPECT_EQ(d->platform, c.platform);
    if (d->platform == "Android") {
      EXPECT_GT(d->api_level, 0);
      // The display profiles take any model beginning with "iP" for an Apple device.
      EXPECT_NE(d->model.rfind("iP", 0), 0u);
    } else {
      EXPECT_EQ(d->api_level, 0);
    }
  }
  EXPECT_FALSE(device_preset("iphone").has_value());
  EXPECT_FALSE(device_preset("").has_value());
}

TEST(Display, ImageSuffixFollowsPixelsPerUnit) {
  // Content 100×100 on a square screen: pixels per unit = pixels / 100.
  const struct {
    int pixels;
    const char* suffix;
  } cases[] = {{100, ""}, {149, ""}, {150, "@2x"}, {299, "@2x"}, {300, "@4x"}, {400, "@4x"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pixels);
    const DeviceInfo d = device_of(c.pixels, c.pixels);
    Display display(d);
    display.set_content_size(100, 100);
    EXPECT_FLOAT_EQ(display.pixels_per_unit(), c.pixels / 100.0f);
    EXPECT_EQ(display.image_suffix(), c.suffix);
  }
}

TEST(Display, LetterboxCentresTheContentAndGivesMarginsInContentUnits) {
  const struct {
    int pw, ph;
    float cw, ch;
    float scale, ox, oy;
  } cases[] = {
      {640, 960, 320, 480, 2, 0, 0},                      // exact fit
      {640, 1136, 320, 480, 2, 0, 44},                    // taller screen: top and bottom bars
      {1536, 2048, 320, 480, 2048 / 480.0f, 20, 0},       // wider screen: side bars
      {1536, 2048, 360, 480, 2048 / 480.0f, 0, 0},        // the iPad profile
      {1080, 1920, 320, 570, 1920 / 570.0f, 0.3125f, 0},  // nearly exact
      {1600, 2560, 320, 570, 2560 / 570.0f, 18.125f, 0},
      {1600, 2560, 320, 512, 5, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.pw) + "x" + std::to_string(c.ph));
    const DeviceInfo d = device_of(c.pw, c.ph);
    Display display(d);
    display.set_content_size(c.cw, c.ch);
    EXPECT_FLOAT_EQ(display.W(), c.cw);
    EXPECT_FLOAT_EQ(display.H(), c.ch);
    EXPECT_NEAR(display.pixels_per_unit(), c.scale, 1e-4);
    EXPECT_NEAR(display.content_scale(), 1 / c.scale, 1e-6);
    EXPECT_NEAR(display.ox(), c.ox, 1e-3);
    EXPECT_NEAR(display.oy(), c.oy, 1e-3);
    // Margins and content together fill the screen exactly.
    EXPECT_NEAR((c.cw + 2 * display.ox()) * display.pixels_per_unit(), c.pw, 0.01);
    EXPECT_NEAR((c.ch + 2 * display.oy()) * display.pixels_per_unit(), c.ph, 0.01);
  }
}

}  // namespace
}  // namespace engine
