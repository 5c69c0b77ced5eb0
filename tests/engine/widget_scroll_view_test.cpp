#include <gtest/gtest.h>

#include "engine/display/node.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "tests/engine/widget_helpers.hpp"

using namespace engine;
using widget_test::send;

namespace {

constexpr float kTop = 60, kBottom = 50, kViewH = 480, kContentH = 1000;
constexpr float kMax = kTop + kContentH + kBottom - kViewH;  // 630

struct Fixture {
  Group stage;
  ScrollView* view = &stage.add<ScrollView>(320, kViewH, kTop, kBottom);
  Fixture() {
    auto& r = view->content().add<RectNode>(300, kContentH);
    r.anchor_x = r.anchor_y = 0;
  }
  ~Fixture() { flush_removed_nodes(); }

  // A finger drag of `per_frame` units (negative: up) on each of `frames` frames of `dt` ms,
  // then a release, then coasting until the view stops (at most 20 s).
  void fling(float start_scroll, float per_frame, int frames, double dt) {
    view->scroll_to(start_scroll);
    Point p{160, 240};
    const Point start = p;
    send(*view, TouchPhase::Began, p, start);
    for (int i = 0; i < frames; ++i) {
      p.y += per_frame;
      send(*view, TouchPhase::Moved, p, start);
      view->advance(dt);
    }
    send(*view, TouchPhase::Ended, p, start);
    for (double t = 0; t < 20000; t += dt) view->advance(dt);
  }
};

}  // namespace

TEST(ScrollView, PaddingBoundsTheRangeAndPlacesTheContent) {
  Fixture f;
  EXPECT_FLOAT_EQ(f.view->max_scroll(), kMax);
  EXPECT_FLOAT_EQ(f.view->content().y, kTop);  // the free band above the content
  f.view->scroll_to(1e6f);
  EXPECT_FLOAT_EQ(f.view->scroll_y(), kMax);
  // Scrolled to the end, the content's bottom lies the bottom padding above the view's bottom.
  EXPECT_FLOAT_EQ(f.view->content().y + kContentH, kViewH - kBottom);
  f.view->scroll_to(-5);
  EXPECT_FLOAT_EQ(f.view->scroll_y(), 0);
}

TEST(ScrollView, AFlingCoastsThenSettlesClampedAtEitherBound) {
  Fixture f;
  // A fast flick upwards from the middle runs into the end and stops there.
  f.fling(300, -25, 8, 1000.0 / 60);
  EXPECT_FLOAT_EQ(f.view->scroll_y(), kMax);
  EXPECT_FLOAT_EQ(f.view->content().y, kTop - kMax);
  // And downwards, into the top.
  f.fling(300, 25, 8, 1000.0 / 60);
  EXPECT_FLOAT_EQ(f.view->scroll_y(), 0);
  EXPECT_FLOAT_EQ(f.view->content().y, kTop);
}

TEST(ScrollView, CoastingGoesOnAfterReleaseAndDoesNotDependOnTheFrameRate) {
  Fixture f60, f120;
  f60.fling(100, -4, 10, 1000.0 / 60);
  f120.fling(100, -2, 20, 1000.0 / 120);
  const float dragged = 40;
  // It travelled further than the finger did, settled inside the range...
  EXPECT_GT(f60.view->scroll_y(), 100 + dragged + 20);
  EXPECT_LT(f60.view->scroll_y(), kMax);
  // ...and to the same place at either frame rate.
  EXPECT_NEAR(f60.view->scroll_y(), f120.view->scroll_y(), 1.0);
}

TEST(ScrollView, HoldingStillBeforeReleaseLeavesNoInertia) {
  Fixture f;
  f.view->scroll_to(100);
  Point p{160, 240};
  send(*f.view, TouchPhase::Began, p, p);
  p.y -= 50;
  send(*f.view, TouchPhase::Moved, p, {160, 240});
  for (int i = 0; i < 30; ++i) f.view->advance(1000.0 / 60);  // half a second without moving
  send(*f.view, TouchPhase::Ended, p, {160, 240});
  for (int i = 0; i < 120; ++i) f.view->advance(1000.0 / 60);
  EXPECT_NEAR(f.view->scroll_y(), 150, 0.5);
}

TEST(ScrollView, WheelScrollsWithinTheRange) {
  Fixture f;
  ASSERT_TRUE(f.view->on_wheel);
  EXPECT_TRUE(f.view->on_wheel(120));
  EXPECT_FLOAT_EQ(f.view->scroll_y(), 120);
  f.view->wheel(-500);
  EXPECT_FLOAT_EQ(f.view->scroll_y(), 0);
  f.view->wheel(5000);
  EXPECT_FLOAT_EQ(f.view->scroll_y(), kMax);
}

TEST(ScrollView, ShortContentDoesNotScroll) {
  Group stage;
  auto& view = stage.add<ScrollView>(320, kViewH, kTop, kBottom);
  auto& r = view.content().add<RectNode>(300, 100);
  r.anchor_x = r.anchor_y = 0;
  EXPECT_FLOAT_EQ(view.max_scroll(), 0);
  view.wheel(200);
  EXPECT_FLOAT_EQ(view.scroll_y(), 0);
  EXPECT_FLOAT_EQ(view.content().y, kTop);
}
