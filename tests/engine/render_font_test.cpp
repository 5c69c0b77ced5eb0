#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/display/node.hpp"
#include "engine/render/font.hpp"
#include "engine/render/text_layout.hpp"
#include "tests/engine/render_canvas.hpp"
#include "tests/support/paths.hpp"

namespace engine {
namespace {

using render::FaceId;
using render::Fonts;
using render::HanForms;
using render::kAppFace;

constexpr const char* kNotoBold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";

std::filesystem::path shipped(const char* forms) {
  return testing_support::resource_dir() / "fonts" /
         (std::string("NotoSansCJK-Bold-") + forms + ".otf");
}

// A line rasterised as SDL_ttf gives it: size and straight ARGB pixels.
std::vector<uint32_t> rasterise(TTF_Font* font, const char* text, int* w, int* h) {
  std::vector<uint32_t> pixels;
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
  if (!s) return pixels;
  *w = s->w;
  *h = s->h;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                        static_cast<ptrdiff_t>(y) * s->pitch);
    pixels.insert(pixels.end(), row, row + s->w);
  }
  SDL_FreeSurface(s);
  return pixels;
}

int lit_differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int n = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    n += ((a[i] >> 24) > 128) != ((b[i] >> 24) > 128) ? 1 : 0;
  return n;
}

// Whether fontconfig's library is in this process: it is loaded for the first search only.
bool fontconfig_loaded() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("libfontconfig.so") != std::string::npos) return true;
  return false;
}

bool logged(const std::string& start) {
  const auto lines = log_lines();
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

// The shipped subset is the app's face: opened from its file, it draws the app's texts without
// fontconfig ever starting, exactly as the collection it was cut from draws them.
TEST(RenderFont, TheShippedFaceDrawsTheAppsTextsAsTheCollectionDoesWithoutFontconfig) {
  const bool loaded_before = fontconfig_loaded();
  Fonts fonts(shipped("TC"), HanForms::Traditional);
  for (const char* text : {"Draw Number:2024", "熱門號碼", "過往派彩", "號碼攪出次數 :紅色字"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(fonts.face_for(text), kAppFace);
    EXPECT_TRUE(fonts.missing(kAppFace, text).empty());
  }
  EXPECT_EQ(fonts.face(kAppFace).file, shipped("TC").string());
  EXPECT_EQ(fonts.face(kAppFace).family, "Noto Sans CJK TC");
  EXPECT_EQ(fonts.searches(), 0);
  if (!loaded_before) {
    EXPECT_FALSE(fontconfig_loaded());
  }

  TTF_Font* whole = TTF_OpenFontIndex(kNotoBold, 40, 3);
  ASSERT_NE(whole, nullptr);
  for (const char* text : {"Powerball 07 Draw Date:", "熱門號碼 最新派彩"}) {
    SCOPED_TRACE(text);
    int w = 0, h = 0, ww = 0, wh = 0;
    const auto cut = rasterise(fonts.font(kAppFace, 40), text, &w, &h);
    const auto original = rasterise(whole, text, &ww, &wh);
    ASSERT_FALSE(cut.empty());
    EXPECT_EQ(w, ww);
    EXPECT_EQ(h, wh);
    EXPECT_TRUE(cut == original) << "the subset draws differently from its collection";
  }
  TTF_CloseFont(whole);
}

// The face is opened once and set to each size in turn: a size asked for again after others
// measures and rasterises exactly as the face freshly opened at that size does.
TEST(RenderFont, OneFaceServesEverySizeAsAFaceOpenedAtThatSize) {
  Fonts fonts(shipped("TC"), HanForms::Traditional);
  const char* text = "Powerball 07 熱門號碼";
  TTF_Font* font = fonts.font(kAppFace, 30);
  ASSERT_NE(font, nullptr);
  for (int size : {88, 12, 44}) EXPECT_EQ(fonts.font(kAppFace, size), font);
  ASSERT_EQ(fonts.font(kAppFace, 30), font);
  int w = 0, h = 0;
  const std::vector<uint32_t> again = rasterise(font, text, &w, &h);

  TTF_Font* fresh = TTF_OpenFont(shipped("TC").c_str(), 30);
  ASSERT_NE(fresh, nullptr);
  int fw = 0, fh = 0;
  const std::vector<uint32_t> expected = rasterise(fresh, text, &fw, &fh);
  EXPECT_EQ(TTF_FontHeight(fresh), TTF_FontHeight(fonts.font(kAppFace, 30)));
  EXPECT_EQ(TTF_FontLineSkip(fresh), TTF_FontLineSkip(fonts.font(kAppFace, 30)));
  TTF_CloseFont(fresh);
  EXPECT_EQ(w, fw);
  EXPECT_EQ(h, fh);
  EXPECT_FALSE(again.empty());
  EXPECT_TRUE(again == expected) << "the same size rasterised differently";
}

// Simplified Chinese is drawn with the subset of the SC face: code points both scripts use
// take their mainland forms there, while Latin text and characters of one form come out the
// same, in the same box.
TEST(RenderFont, SimplifiedFormsComeFromTheScSubset) {
  Fonts tc(shipped("TC"), HanForms::Traditional);
  Fonts sc(shipped("SC"), HanForms::Simplified);
  EXPECT_EQ(sc.face(kAppFace).family, "Noto Sans CJK SC");
  const struct {
    const char* text;
    bool differs;
  } cases[] = {
      {"最", true},  {"新", true},  {"過", true},
      {"退", true},  // 最新派彩, 過往派彩, 退出
      {"期", false}, {"门", false}, {"Draw Number:2024", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int tw = 0, th = 0, sw = 0, sh = 0;
    const auto traditional = rasterise(tc.font(kAppFace, 40), c.text, &tw, &th);
    const auto simplified = rasterise(sc.font(kAppFace, 40), c.text, &sw, &sh);
    ASSERT_FALSE(traditional.empty());
    EXPECT_EQ(sw, tw);
    EXPECT_EQ(sh, th);
    if (c.differs) {
      EXPECT_GT(lit_differences(traditional, simplified), 50);
    } else {
      EXPECT_EQ(lit_differences(traditional, simplified), 0);
    }
  }
}

// A text with a character the shipped face lacks is drawn whole in a face of the system that
// has every character of it, found through fontconfig when that text comes, in the forms of
// the app's face; a later text that face covers needs no new search. A character no installed
// face has is a box in whatever face the rest of its text takes, and is looked for once.
TEST(RenderFont, ATextTheShippedFaceCannotDrawFallsBackToASystemFaceFoundThenAndOnlyThen) {
  struct Case {
    const char* forms;
    HanForms han;
    int index;  // of the collection's face the fallback takes
  };
  for (const Case& c :
       {Case{"TC", HanForms::Traditional, 3}, Case{"SC", HanForms::Simplified, 2}}) {
    SCOPED_TRACE(c.forms);
    Fonts fonts(shipped(c.forms), c.han);
    EXPECT_EQ(fonts.face_for("Draw Number:2024 熱門"), kAppFace);
    EXPECT_EQ(fonts.searches(), 0);

    const char* odd = "鑫 Powerball";  // 鑫: in no text of the app
    EXPECT_EQ(fonts.missing(kAppFace, odd), U"鑫");
    const FaceId fallback = fonts.face_for(odd);
    ASSERT_NE(fallback, kAppFace);
    EXPECT_EQ(fonts.face(fallback).file, kNotoBold);
    EXPECT_EQ(fonts.face(fallback).index, c.index);
    EXPECT_TRUE(fonts.missing(fallback, odd).empty());
    EXPECT_EQ(fonts.searches(), 1);
    EXPECT_TRUE(fontconfig_loaded());
    EXPECT_TRUE(logged("font: U+946B not in the app's face; drawn in Noto Sans CJK"));

    EXPECT_EQ(fonts.face_for("鑫鑫 07"), fallback);
    EXPECT_EQ(fonts.face_for("熱門"), kAppFace);
    EXPECT_EQ(fonts.searches(), 1);

    // U+E000, a private-use code point: no installed face has it.
    EXPECT_EQ(fonts.face_for("\xEE\x80\x80"), kAppFace);
    const int after_box = fonts.searches();
    EXPECT_TRUE(logged("font: no installed face has U+E000; drawn as the missing-glyph box"));
    EXPECT_EQ(fonts.face_for("鑫\xEE\x80\x80"), fallback);
    EXPECT_EQ(fonts.face_for("Keno \xEE\x80\x80"), kAppFace);
    EXPECT_EQ(fonts.searches(), after_box);
  }
}

// Without its own face (the file is not there), the app takes the system's bold Noto Sans CJK
// face of its forms, and says so.
TEST(RenderFont, WithoutItsOwnFaceTheAppTakesTheSystemsNotoSansCjk) {
  Fonts fonts("/nonexistent/NotoSansCJK-Bold-TC.otf", HanForms::Traditional);
  EXPECT_EQ(fonts.face_for("熱門號碼"), kAppFace);
  EXPECT_EQ(fonts.face(kAppFace).file, kNotoBold);
  EXPECT_EQ(fonts.face(kAppFace).index, 3);
  EXPECT_FALSE(fonts.face(kAppFace).synthetic_bold);
  EXPECT_TRUE(logged("font: cannot open the app's face /nonexistent/NotoSansCJK-Bold-TC.otf"));
}

// In a process of its own, whose faces are made once: a node whose text needs a fallback face
// is measured and drawn in it, beside a node in the shipped face.
[[noreturn]] void draw_with_fallback() {
  if (!render::use_app_face(shipped("TC"), HanForms::Traditional)) std::exit(2);
  testing_render::Canvas canvas(200, 100, 200, 100);
  Group stage;
  auto& own = stage.add<TextNode>("熱門", 30, Color::white());
  auto& odd = stage.add<TextNode>("鑫鑫", 30, Color::white());
  own.anchor_x = own.anchor_y = odd.anchor_x = odd.anchor_y = 0;
  odd.x = 100;
  canvas.draw(stage);
  const bool faces = render::layout_text("熱門", 30, 0).face == kAppFace &&
                     render::layout_text("鑫鑫", 30, 0).face != kAppFace;
  // Two full-width glyphs each, both drawn.
  const bool measured = std::abs(own.w - 60) < 4 && std::abs(odd.w - 60) < 4;
  const bool drawn =
      canvas.count_lit(0, 0, 100, 50) > 300 && canvas.count_lit(100, 0, 200, 50) > 300;
  std::exit(faces && measured && drawn && !render::use_app_face("", HanForms::Simplified) ? 0 : 1);
}

TEST(RenderFont, ANodeIsMeasuredAndDrawnInTheFaceItsTextNeeds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(draw_with_fallback(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace engine
