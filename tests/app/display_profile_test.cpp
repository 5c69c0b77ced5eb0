#include "app/display_profile.hpp"

#include <gtest/gtest.h>

namespace {

struct ProfileCase {
  const char* model;
  int w, h;
  float W, H;
};

TEST(DisplayProfile, FirstMatchingRowWins) {
  const ProfileCase cases[] = {
      {"iPad", 768, 1024, 360, 480},  // iPad at any size
      {"iPad Pro", 2048, 2732, 360, 480},
      {"iPad mini", 640, 1136, 360, 480},  // an iPad never takes the iPhone rows
      {"iPhone", 640, 960, 320, 480},      // exactly 960 high is not "more than"
      {"iPhone", 640, 1136, 320, 568},
      {"iPhone", 640, 961, 320, 568},
      {"iPhone", 320, 480, 320, 480},
      {"iPod touch", 640, 1136, 320, 568},      // any "iP" model
      {"iphone", 640, 1136, 320, 570},          // case matters: not "iP", so by ratio
      {"Nexus 5", 1080, 1920, 320, 570},        // 1.78
      {"Galaxy", 500, 860, 320, 512},           // exactly 1.72
      {"Galaxy", 500, 861, 320, 570},           // just above 1.72
      {"Nexus 7", 800, 1280, 320, 512},         // 1.6
      {"Linux Desktop", 1600, 2560, 320, 512},  // 1.6
      {"Tablet", 1920, 1200, 320, 512},         // landscape
      {"", 0, 0, 320, 512},                     // a device reporting no size
  };
  for (const auto& c : cases) {
    auto p = app::display_profile(c.model, c.w, c.h);
    EXPECT_EQ(p.W, c.W) << c.model << " " << c.w << "x" << c.h;
    EXPECT_EQ(p.H, c.H) << c.model << " " << c.w << "x" << c.h;
  }
}

TEST(DisplayProfile, TabletAtExactly1024PixelsEitherWay) {
  struct Case {
    float W, H, ox, oy, units_per_pixel;
    long pw, ph;
    bool tablet;
  };
  const Case cases[] = {
      {320, 480, 0, 0, 0.3125f, 1024, 1536, true},        // 1024 wide
      {320, 512, 0, 0, 0.5f, 640, 1024, true},            // 1024 high
      {320, 512, 0, 0, 320.0f / 1023, 1023, 1637, true},  // high enough though 1023 wide
      {320, 568, 0, 0, 0.5f, 640, 1136, true},
      {320, 480, 0, 0, 0.5f, 640, 960, false},
      {320, 512, 0, 28, 0.5f, 640, 1136, true},  // margins count: 512 + 2·28 = 568
      {320, 480, 0, 0, 320.0f / 1023, 1023, 1535, true},
      {320, 320, 0, 0, 320.0f / 1023, 1023, 1023, false},
  };
  for (const auto& c : cases) {
    auto px = app::screen_pixels(c.W, c.H, c.ox, c.oy, c.units_per_pixel);
    EXPECT_EQ(px.w, c.pw);
    EXPECT_EQ(px.h, c.ph);
    EXPECT_EQ(app::is_tablet(px), c.tablet) << px.w << "x" << px.h;
    EXPECT_FLOAT_EQ(app::gui_scale(app::is_tablet(px)), c.tablet ? 0.7f : 1.0f);
  }
}

}  // namespace
