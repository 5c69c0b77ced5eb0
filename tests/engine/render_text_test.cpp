/*
 * Checks text in two ways: by drawing text nodes onto an off-screen canvas and examining the lit
 * pixels, and by asking for sizes and line breaks without drawing. The drawing tests compare glyph
 * shapes, colour, line position and alignment, and take expected line heights from layout_text,
 * called with the node's own text, size and wrap width. The numbers carry tolerances, since exact
 * widths and edge pixels depend on the font.
 */
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/font.hpp"
#include "engine/render/text_layout.hpp"
#include "tests/engine/render_canvas.hpp"

namespace engine {
namespace {

using testing_render::Canvas;

// One glyph drawn alone, as a grid of lit pixels.
std::vector<bool> glyph_bitmap(const std::string& text, int* lit) {
  // One pixel per unit, with room around a 40-unit glyph placed at (2, 2).
  Canvas canvas(64, 64, 64, 64);
  Group stage;
  auto& t = stage.add<TextNode>(text, 40, Color::white());
  t.anchor_x = t.anchor_y = 0;
  t.x = 2;
  t.y = 2;
  canvas.draw(stage);
  std::vector<bool> bits;
  *lit = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // A threshold of 200 out of 765 leaves out the faintest smoothed edge pixels.
      const bool on = canvas.at(x, y).sum() > 200;
      bits.push_back(on);
      *lit += on ? 1 : 0;
    }
  return bits;
}

// Compares position by position and runs to the end of a, so b must be at least as long. Grids
// from glyph_bitmap are both 64 × 64 = 4096 long.
int differing(const std::vector<bool>& a, const std::vector<bool>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
  return n;
}

TEST(RenderText, CjkGlyphsAreDrawnAsThemselvesNotAsBoxes) {
  // "熱門號碼" one character at a time, and a private-use code point the face has no glyph
  // for: it draws the face's missing-glyph box.
  const std::vector<std::string> chars = {"熱", "門", "號", "碼"};
  int tofu_lit = 0;
  const auto tofu = glyph_bitmap("\xEE\x80\x80", &tofu_lit);
  ASSERT_GT(tofu_lit, 100);  // the box is really drawn, so being unlike it means something
  std::vector<std::vector<bool>> glyphs;
  for (const std::string& c : chars) {
    SCOPED_TRACE(c);
    int lit = 0;
    glyphs.push_back(glyph_bitmap(c, &lit));
    EXPECT_GT(lit, 200);  // dense strokes of a 40-pixel bold glyph
    // A character the face lacked would come out as the box and differ from it hardly at all.
    EXPECT_GT(differing(glyphs.back(), tofu), 150);
  }
  // Compares the six pairs of the four glyphs, which catches one substitute shape drawn for
  // several characters.
  for (size_t i = 0; i < glyphs.size(); ++i)
    for (size_t j = i + 1; j < glyphs.size(); ++j)
      EXPECT_GT(differing(glyphs[i], glyphs[j]), 150) << chars[i] << chars[j];
}

TEST(RenderText, AWholeCjkLineIsMeasuredAndDrawnInItsColourInsideItsBox) {
  Canvas canvas(400, 100, 200, 50);  // 2 pixels per unit
  Group stage;
  auto& t = stage.add<TextNode>("熱門號碼", 20, Color::rgb255(255, 0, 0));
  t.anchor_x = t.anchor_y = 0;
  t.x = 10;
  t.y = 5;
  // Four full-width glyphs: about four ems wide.
  EXPECT_NEAR(t.w, 80, 6);
  EXPECT_GT(t.h, 20);
  canvas.draw(stage);
  int red = 0, other = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 400; ++x) {
      const auto p = canvas.at(x, y);
      if (p.sum() == 0) continue;
      // The box in pixels, at 2 per unit: it starts at (20, 10), and a width of 80 units ends it
      // at 20 + 160 = 180. Two more pixels are allowed for rounding at the far edges.
      const bool inside = x >= 20 && x < 20 + 2 * t.w + 2 && y >= 10 && y < 10 + 2 * t.h + 2;
      // Smoothed edges blend red into black, so they are darker but still have no green or blue;
      // any other tint counts against the text.
      if (p.r > 0 && p.g == 0 && p.b == 0 && inside)
        ++red;
      else
        ++other;
    }
  EXPECT_GT(red, 1500);
  EXPECT_EQ(other, 0);
}

TEST(RenderText, ALineWithNothingToDrawDoesNotStopTheLinesAfterIt) {
  Canvas canvas(200, 100, 200, 100);
  Group stage;
  auto& t = stage.add<TextNode>("\xE2\x80\x8B\nHot", 20, Color::white());  // zero-width space
  t.anchor_x = t.anchor_y = 0;
  canvas.draw(stage);
  canvas.draw(stage);
  // Laid out with the node's text and size and no wrapping, so this is the height at which "Hot"
  // should begin.
  const int line = static_cast<int>(render::layout_text(t.text(), 20, 0).line_height);
  // Stops two pixels short of the second line, so a slight overhang of its glyphs is not taken for
  // a lit first line.
  EXPECT_EQ(canvas.count_lit(0, 0, 200, line - 2), 0);
  EXPECT_GT(canvas.count_lit(0, line, 200, 100), 100);
}

TEST(RenderText, MeasuringFollowsTextSizeAndWrapWidth) {
  TextNode a("Draw Number:", 16);
  TextNode b("Draw Number:1234", 16);
  TextNode big("Draw Number:", 32);
  EXPECT_GT(a.w, 40);
  EXPECT_GT(b.w, a.w);
  EXPECT_NEAR(big.w, 2 * a.w, 2);
  EXPECT_NEAR(big.h, 2 * a.h, 2);
  TextNode huge("Draw Number:", 400);  // past the face's largest pixel size at measuring density
  // 400 / 16 = 25 times the small width, within 2%.
  EXPECT_NEAR(huge.w, 25 * a.w, 0.02 * 25 * a.w);
  const float one_line = a.h;
  // Empty text has no width but keeps the height of one line.
  a.set_text("");
  EXPECT_EQ(a.w, 0);
  EXPECT_NEAR(a.h, one_line, 0.01);
  b.set_wrap_width(60);
  // Once a wrap width is set it is the node's width, however short the lines turn out.
  EXPECT_EQ(b.w, 60);
  EXPECT_GT(b.h, 1.5f * one_line);
}

TEST(RenderTextLayout, WrapsBetweenWordsAndBetweenCjkCharacters) {
  // A wrap of 0 means no wrapping. An empty list of lines marks cases whose exact breaks depend on
  // the font; for those the loop checks that there are several lines and that no character is
  // lost.
  const struct {
    const char* text;
    float wrap;
    std::vector<std::string> lines;
  } cases[] = {
      {"one two three", 0, {"one two three"}},
      {"one\ntwo", 0, {"one", "two"}},
      {"one two three four", 60, {}},    // words kept whole, lines fit
      {"熱門號碼熱門號碼", 45, {}},      // breaks between characters
      {"Supercalifragilistic", 40, {}},  // a word too wide is broken
      {"a\n\nb", 100, {"a", "", "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const render::TextLayout& layout = render::layout_text(c.text, 16, c.wrap);
    std::vector<std::string> got;
    std::string joined;
    for (const auto& line : layout.lines) {
      got.push_back(line.text);
      joined += line.text;
      if (c.wrap > 0) {
        EXPECT_LE(line.w, c.wrap + 0.01f) << line.text;
      }
    }
    if (!c.lines.empty()) {
      EXPECT_EQ(got, c.lines);
    } else {
      EXPECT_GE(got.size(), 2u);
      std::string original = c.text;
      // Spaces are taken out of both sides because a break may swallow the space it falls on.
      std::erase(original, ' ');
      std::erase(joined, ' ');
      EXPECT_EQ(joined, original);  // nothing lost or doubled at the breaks
    }
    // The last line adds its own height, not a full line step: "a\n\nb" has three lines, so two
    // steps plus the height of one line.
    EXPECT_NEAR(layout.h,
                (layout.lines.size() - 1) * layout.line_height + render::layout_text("x", 16, 0).h,
                0.01);
  }
  const auto& words = render::layout_text("one two three four", 16, 60);
  for (const auto& line : words.lines) {
    // Has to stop the test here, since front() and back() on an empty string are undefined.
    ASSERT_FALSE(line.text.empty());
    EXPECT_NE(line.text.front(), ' ');
    EXPECT_NE(line.text.back(), ' ');
  }
}

TEST(RenderText, WrappedLinesAlignWithinTheWrapWidth) {
  for (TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
    Canvas canvas(200, 200, 200, 200);
    Group stage;
    auto& t = stage.add<TextNode>("wide words and more i", 20, Color::white());
    t.set_wrap_width(150);
    t.align = align;
    t.anchor_x = t.anchor_y = 0;
    canvas.draw(stage);
    const auto& layout = render::layout_text(t.text(), 20, 150);
    ASSERT_GE(layout.lines.size(), 2u);
    // Extent of the lit pixels in the last (short) line's band.
    const int y0 = static_cast<int>(layout.line_height * (layout.lines.size() - 1)) + 2;
    const int y1 = static_cast<int>(layout.h) - 2;
    // Both start outside the canvas, so right stays at -1 if no pixel is lit, which the assertion
    // after the loop catches.
    int left = 200, right = -1;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < 200; ++x)
        if (canvas.at(x, y).sum() > 200) left = std::min(left, x), right = std::max(right, x);
    ASSERT_GE(right, 0);
    const float mid = (left + right) / 2.0f;
    if (align == TextAlign::Left) {
      EXPECT_LT(left, 6);
    }
    if (align == TextAlign::Center) {
      // The middle of the 150-unit wrap width, not of the 200-unit canvas.
      EXPECT_NEAR(mid, 75, 4);
    }
    if (align == TextAlign::Right) {
      EXPECT_GT(right, 143);
    }
  }
}

}  // namespace
}  // namespace engine
