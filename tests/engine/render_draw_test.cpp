/*
 * Draws small scenes in software and compares pixels with positions and areas worked out by hand,
 * covering opacity, rounded rects, strokes, letterbox margins, clips and transforms. A test builds
 * a stage of nodes, sets their fields, draws through Canvas and then samples with at() or
 * count_lit(), so a node must be complete before draw(). Where no background is passed it is
 * black, and a channel sum of 0 then means that nothing visible was drawn there.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/render_canvas.hpp"

namespace engine {
namespace {

using testing_render::add_rect;
using testing_render::Canvas;

TEST(RenderOpacity, DrawnOpacityIsOwnTimesEveryParents) {
  const struct {
    float outer, inner, rect;
    int expected;
  } cases[] = {
      {1, 1, 1, 255},      {0.5f, 1, 1, 128},   {1, 0.5f, 1, 128},
      {0.5f, 0.5f, 1, 64}, {0.5f, 1, 0.5f, 64}, {0, 1, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.outer) + " " + std::to_string(c.inner) + " " +
                 std::to_string(c.rect));
    Canvas canvas(100, 100, 100, 100);
    Group stage;
    auto& outer = stage.add<Group>();
    outer.alpha = c.outer;
    auto& inner = outer.add<Group>();
    inner.alpha = c.inner;
    add_rect(inner, 10, 10, 80, 80, Color::white()).alpha = c.rect;
    canvas.draw(stage);
    // White over black makes each channel 255 times the product of the three alphas: 0.5 · 0.5 · 1
    // gives 63.75, so 64. The tolerance of 2 leaves room for rounding.
    const auto px = canvas.at(50, 50);
    EXPECT_NEAR(px.r, c.expected, 2);
    EXPECT_NEAR(px.g, c.expected, 2);
    EXPECT_EQ(canvas.at(5, 5).sum(), 0);
  }
}

TEST(RenderOpacity, InvisibleSubtreeIsNotDrawn) {
  Canvas canvas(100, 100, 100, 100);
  Group stage;
  auto& g = stage.add<Group>();
  add_rect(g, 0, 0, 100, 100, Color::white());
  // The flag is set on the parent alone; the rect keeps its own, so a black canvas shows that the
  // whole subtree was skipped.
  g.visible = false;
  canvas.draw(stage);
  EXPECT_EQ(canvas.count_lit(0, 0, 100, 100), 0);
}

// Rounded rects at 2 pixels per unit: 50×30 units at (25, 35), corner radius 10, so
// 100×60 pixels at (50, 70) with radius 20.
class RenderRoundedRect : public ::testing::Test {
 protected:
  Canvas canvas{200, 200, 100, 100};
  Group stage;
  // The stage owns the node; the reference lets a test change it before drawing.
  RoundedRectNode& add(Color fill) {
    auto& r = stage.add<RoundedRectNode>(50, 30, 10, fill);
    r.anchor_x = r.anchor_y = 0;
    r.x = 25;
    r.y = 35;
    return r;
  }
};

TEST_F(RenderRoundedRect, FillCoversTheShapeAndLeavesTheCornersOut) {
  add(Color::rgb255(255, 0, 0));
  canvas.draw(stage);
  EXPECT_EQ(canvas.at(100, 100).r, 255);
  EXPECT_EQ(canvas.at(100, 71).r, 255);   // top edge, away from the corners
  // The corner's circle is centred at (70, 90). This pixel's middle is 18.5 away on both axes,
  // about 26 in all, which is beyond the radius of 20.
  EXPECT_EQ(canvas.at(51, 71).sum(), 0);  // inside the box but outside the rounding
  EXPECT_EQ(canvas.at(148, 128).sum(), 0);
  EXPECT_EQ(canvas.at(49, 100).sum(), 0);
  // Area: the box less four corners of (1 − π/4)·r².
  const double expected = 100 * 60 - (4 - 3.14159265) * 20 * 20;
  // About 5657 pixels. Pure red sums to 255, so a threshold of 120 counts edge pixels that are
  // roughly half covered or more.
  EXPECT_NEAR(canvas.count_lit(0, 0, 200, 200, 120), expected, expected * 0.01);
}

TEST_F(RenderRoundedRect, StrokeAloneDrawsARingInsideTheEdge) {
  auto& r = add(Color{0, 0, 0, 0});
  r.stroke = Color::white();
  r.stroke_width = 2;  // 4 pixels
  canvas.draw(stage);
  EXPECT_EQ(canvas.at(100, 100).sum(), 0);
  EXPECT_EQ(canvas.at(100, 71).sum(), 3 * 255);
  EXPECT_EQ(canvas.at(100, 73).sum(), 3 * 255);
  EXPECT_EQ(canvas.at(100, 75).sum(), 0);
  EXPECT_EQ(canvas.at(51, 100).sum(), 3 * 255);  // left edge
  EXPECT_EQ(canvas.at(49, 100).sum(), 0);        // nothing spills outside the bounds
  EXPECT_EQ(canvas.at(51, 71).sum(), 0);
  const double outer = 100 * 60 - (4 - 3.14159265) * 20 * 20;
  // The 4-pixel stroke takes 8 off each side and 4 off the radius: 100×60 with radius 20 becomes
  // 92×52 with radius 16, leaving a ring of about 1092 pixels.
  const double inner = 92 * 52 - (4 - 3.14159265) * 16 * 16;
  EXPECT_NEAR(canvas.count_lit(0, 0, 200, 200, 380), outer - inner, (outer - inner) * 0.04);
}

TEST_F(RenderRoundedRect, StrokeIsDrawnOverTheFill) {
  auto& r = add(Color::rgb255(0, 0, 255));
  r.stroke = Color::rgb255(0, 255, 0);
  r.stroke_width = 2;
  canvas.draw(stage);
  const auto centre = canvas.at(100, 100), edge = canvas.at(100, 71);
  EXPECT_EQ(centre.b, 255);
  EXPECT_EQ(centre.g, 0);
  EXPECT_EQ(edge.g, 255);
  EXPECT_EQ(edge.b, 0);
}

TEST_F(RenderRoundedRect, TurnedShapeIsWholeWithoutSeamsBetweenItsParts) {
  auto& r = add(Color::white());
  r.stroke = Color::rgb255(0, 0, 255);
  r.stroke_width = 2;
  r.anchor_x = r.anchor_y = 0.5f;
  r.x = r.y = 50;  // the centre: pixel (100, 100)
  r.rotation = 30;
  canvas.draw(stage);
  const float c = std::cos(30 * 3.14159265f / 180), s = std::sin(30 * 3.14159265f / 180);
  auto at_local = [&](float u, float v) {  // pixels from the centre, along the turned axes
    return canvas.at(static_cast<int>(std::lround(100 + c * u - s * v)),
                     static_cast<int>(std::lround(100 + s * u + c * v)));
  };
  // Everything well inside the stroke is the fill, across the lines where parts would meet.
  int off = 0;
  // The stroke's inner edge is at 46 and 26 pixels from the centre, so stopping at 42 and 22 keeps
  // the samples clear of its blended pixels.
  for (float u = -42; u <= 42; u += 1)
    for (float v = -22; v <= 22; v += 1) {
      // Corner circles are centred 30 and 10 pixels from the middle (50 − 20 and 30 − 20). The
      // squares beyond them, widened by 2 pixels, are left out because the curved stroke passes
      // through there.
      const bool in_corner = std::abs(u) > 28 && std::abs(v) > 8;
      if (!in_corner && at_local(u, v).sum() < 3 * 250) ++off;
    }
  EXPECT_EQ(off, 0);
  // The stroke spans 26 to 30 pixels from the centre on this side, so 28 is its middle.
  EXPECT_EQ(at_local(0, -28).b, 255);  // the stroke along the turned top edge
  EXPECT_LT(at_local(0, -28).r, 40);
  EXPECT_EQ(at_local(-49, -29).sum(), 0);  // the rounded-off corner stays empty
}

TEST(RenderRect, StrokeOfAPlainRectFramesIt) {
  Canvas canvas(100, 100, 100, 100);
  Group stage;
  auto& r = add_rect(stage, 10, 10, 50, 40, Color{0, 0, 0, 0});
  r.stroke = Color::white();
  r.stroke_width = 3;
  canvas.draw(stage);
  EXPECT_EQ(canvas.at(10, 10).sum(), 765);
  EXPECT_EQ(canvas.at(59, 49).sum(), 765);
  EXPECT_EQ(canvas.at(12, 30).sum(), 765);
  EXPECT_EQ(canvas.at(13, 30).sum(), 0);
  // The stroke lies wholly inside the bounds: 3 pixels off each side leave a 44×34 hole, so 2000 −
  // 1496 = 504 pixels are lit.
  EXPECT_EQ(canvas.count_lit(0, 0, 100, 100), 50 * 40 - 44 * 34);
}

TEST(RenderLetterbox, ContentOriginSitsAtTheMarginAndTheMarginsAreDrawnOn) {
  Canvas canvas(640, 1136, 320, 480);  // 2 pixels per unit, oy = 44 units
  // The height is 1136 / 2 = 568 units, and (568 − 480) / 2 = 44. The pixel rows below rest on
  // this, with content starting at row 88.
  ASSERT_FLOAT_EQ(canvas.display().oy(), 44);
  Group stage;
  add_rect(stage, 0, 0, 10, 10, Color::white());
  add_rect(stage, 100, -44, 10, 10, Color::rgb255(0, 255, 0));  // in the top margin
  canvas.draw(stage, Color::rgb255(0, 0, 80));
  EXPECT_EQ(canvas.at(0, 87).b, 80);
  EXPECT_EQ(canvas.at(0, 88).sum(), 765);
  EXPECT_EQ(canvas.at(19, 107).sum(), 765);
  EXPECT_EQ(canvas.at(20, 88).b, 80);
  EXPECT_EQ(canvas.at(0, 108).b, 80);
  EXPECT_EQ(canvas.at(200, 0).g, 255);
  EXPECT_EQ(canvas.at(639, 1135).b, 80);  // the bottom margin has the background
}

TEST(RenderClip, GroupClipLimitsItsChildrenAndNestedClipsIntersect) {
  Canvas canvas(100, 100, 100, 100);
  Group stage;
  auto& g = stage.add<Group>();
  g.x = g.y = 20;
  g.clip = Rect{10, 10, 30, 30};  // pixels 30..59
  // Far larger than the clip on every side, so the edges seen below come from clipping and not
  // from the rect.
  add_rect(g, -100, -100, 300, 300, Color::white());
  auto& inner = g.add<Group>();
  inner.clip = Rect{35, 0, 100, 100};  // pixels 55.., so 55..59 with the outer clip
  add_rect(inner, -100, -100, 300, 300, Color::rgb255(255, 0, 0));
  add_rect(stage, 90, 90, 10, 10, Color::rgb255(0, 0, 255));  // after the group: unclipped
  canvas.draw(stage);
  EXPECT_EQ(canvas.at(29, 40).sum(), 0);
  EXPECT_EQ(canvas.at(30, 30).sum(), 765);
  EXPECT_EQ(canvas.at(54, 40).sum(), 765);
  const auto red = canvas.at(55, 40);
  EXPECT_EQ(red.r, 255);
  EXPECT_EQ(red.g, 0);
  // The inner clip alone would let red through here; the outer one still ends at pixel 59.
  EXPECT_EQ(canvas.at(60, 40).sum(), 0);
  EXPECT_EQ(canvas.at(40, 60).sum(), 0);
  EXPECT_EQ(canvas.at(95, 95).b, 255);
}

TEST(RenderTransform, RotationAndScaleTurnAboutTheAnchor) {
  Canvas canvas(100, 100, 100, 100);
  Group stage;
  auto& bar = stage.add<RectNode>(60, 10, Color::white());
  bar.x = bar.y = 50;
  bar.rotation = 90;
  auto& box = stage.add<RectNode>(4, 4, Color::rgb255(255, 0, 0));
  box.x = 80;
  box.y = 80;
  box.scale = 3;  // 12×12 about (80, 80)
  canvas.draw(stage);
  // Turned about its centre, the bar covers columns 45 to 54 and rows 20 to 79. Unturned, it would
  // light (24, 50) and (70, 50) instead.
  EXPECT_EQ(canvas.at(50, 24).sum(), 765);
  EXPECT_EQ(canvas.at(50, 76).sum(), 765);
  EXPECT_EQ(canvas.at(24, 50).sum(), 0);
  EXPECT_EQ(canvas.at(70, 50).sum(), 0);
  // Scaling about the centre spans pixels 74 to 85. Growing from the top-left corner at 78 would
  // leave this pixel black and light (87, 80).
  EXPECT_EQ(canvas.at(75, 80).r, 255);
  EXPECT_EQ(canvas.at(73, 80).sum(), 0);
  EXPECT_EQ(canvas.at(85, 85).r, 255);
  EXPECT_EQ(canvas.at(87, 80).sum(), 0);
}

}  // namespace
}  // namespace engine
