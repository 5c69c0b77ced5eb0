#include <SDL.h>
#include <SDL_ttf.h>
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/font.hpp"
#include "engine/render/text_layout.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets/tab_bar.hpp"
#include "tests/engine/render_canvas.hpp"
#include "tests/support/headless.hpp"

// Every face opened while a case below watches, and by which thread, as the font's observer
// reports them; this binary's own FcInit stands in for fontconfig's and passes the call on.
// FcInit can be held back until the case lets it go, so that a first text that does not wait
// for fontconfig's answer is seen not to, however busy the machine. A first text that did wait
// would wait for good: after a minute, far past any machine's set-up, the hold gives way and
// the case sees fontconfig start before its first text.
namespace {

struct Opening {
  std::string file;
  long index;
  bool ahead;  // off the main thread: the face opened ahead of the first text
  bool opened;
};

struct FontSpy {
  std::mutex mutex;
  std::condition_variable released;
  bool hold_fontconfig = false;
  bool fontconfig_started = false;
  std::thread::id main_thread;
  std::vector<Opening> openings;

  void watch() {
    {
      std::lock_guard lock(mutex);
      main_thread = std::this_thread::get_id();
    }
    engine::render::set_font_open_observer(
        [this](const engine::render::FontFace& face, bool opened) {
          std::lock_guard lock(mutex);
          openings.push_back(
              {face.file, face.index, std::this_thread::get_id() != main_thread, opened});
        });
  }

  void release_fontconfig() {
    {
      std::lock_guard lock(mutex);
      hold_fontconfig = false;
    }
    released.notify_all();
  }
};

FontSpy& spy() {
  static FontSpy s;
  return s;
}

}  // namespace

extern "C" FcBool FcInit() {
  static const auto real = reinterpret_cast<FcBool (*)()>(dlsym(RTLD_NEXT, "FcInit"));
  FontSpy& s = spy();
  {
    std::unique_lock lock(s.mutex);
    s.released.wait_for(lock, std::chrono::minutes(1), [&] { return !s.hold_fontconfig; });
  }
  const FcBool ok = real();
  std::lock_guard lock(s.mutex);
  s.fontconfig_started = true;
  return ok;
}

namespace engine {
namespace {

using testing_render::Canvas;

TEST(RenderFont, TheAppFaceIsARealBoldFaceCoveringCjk) {
  const render::FontFace& face = render::app_font_face();
  ASSERT_FALSE(face.file.empty());
  // fontconfig's nearest match for a missing family must not be taken for it.
  EXPECT_TRUE(face.family == "Droid Sans" || face.family == "Noto Sans CJK TC") << face.family;
  EXPECT_FALSE(face.synthetic_bold);  // a real bold face is installed (fonts-noto-cjk)
  ASSERT_NE(render::app_font(20), nullptr);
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

// The face is opened once and set to each size in turn: a size asked for again after others
// measures and rasterises exactly as the face freshly opened at that size does.
TEST(RenderFont, OneFaceServesEverySizeAsAFaceOpenedAtThatSize) {
  const char* text = "Powerball 07 熱號 开奖";
  TTF_Font* font = render::app_font(30);
  ASSERT_NE(font, nullptr);
  for (int size : {88, 12, 44}) EXPECT_EQ(render::app_font(size), font);
  ASSERT_EQ(render::app_font(30), font);
  int w = 0, h = 0;
  const std::vector<uint32_t> again = rasterise(font, text, &w, &h);

  const render::FontFace& face = render::app_font_face();
  TTF_Font* fresh = TTF_OpenFontIndex(face.file.c_str(), 30, face.index);
  ASSERT_NE(fresh, nullptr);
  if (face.synthetic_bold) TTF_SetFontStyle(fresh, TTF_STYLE_BOLD);
  int fw = 0, fh = 0;
  const std::vector<uint32_t> expected = rasterise(fresh, text, &fw, &fh);
  EXPECT_EQ(TTF_FontHeight(fresh), TTF_FontHeight(render::app_font(30)));
  EXPECT_EQ(TTF_FontLineSkip(fresh), TTF_FontLineSkip(render::app_font(30)));
  TTF_CloseFont(fresh);
  EXPECT_EQ(w, fw);
  EXPECT_EQ(h, fh);
  EXPECT_FALSE(again.empty());
  EXPECT_TRUE(again == expected) << "the same size rasterised differently";
}

int lit_differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int n = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    n += ((a[i] >> 24) > 128) != ((b[i] >> 24) > 128) ? 1 : 0;
  return n;
}

// Simplified Chinese is drawn with the SC face of the collection the Traditional face comes
// from: code points both scripts use take their mainland forms there, while Latin text and
// characters of one form come out the same, in the same box.
TEST(RenderFont, SimplifiedFormsComeFromTheScFaceOfTheSameCollection) {
  using render::HanForms;
  ASSERT_NE(render::app_font(20), nullptr);  // SDL_ttf is running, the test binary's face chosen
  const render::FontFace& hant = render::font_face_for(HanForms::Traditional);
  const render::FontFace& hans = render::font_face_for(HanForms::Simplified);
  ASSERT_FALSE(hans.file.empty());
  if (hant.family == "Droid Sans") GTEST_SKIP() << "Droid Sans has one form of each character";
  EXPECT_EQ(hant.family, "Noto Sans CJK TC");
  EXPECT_EQ(hans.family, "Noto Sans CJK SC");
  EXPECT_EQ(hans.file, hant.file);
  EXPECT_FALSE(hans.synthetic_bold);

  TTF_Font* tc = TTF_OpenFontIndex(hant.file.c_str(), 40, hant.index);
  TTF_Font* sc = TTF_OpenFontIndex(hans.file.c_str(), 40, hans.index);
  ASSERT_NE(tc, nullptr);
  ASSERT_NE(sc, nullptr);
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
    const auto traditional = rasterise(tc, c.text, &tw, &th);
    const auto simplified = rasterise(sc, c.text, &sw, &sh);
    ASSERT_FALSE(traditional.empty());
    EXPECT_EQ(sw, tw);
    EXPECT_EQ(sh, th);
    if (c.differs) {
      EXPECT_GT(lit_differences(traditional, simplified), 50);
    } else {
      EXPECT_EQ(lit_differences(traditional, simplified), 0);
    }
  }
  TTF_CloseFont(sc);
  TTF_CloseFont(tc);

  // Nothing asked for Simplified forms before this test binary's first text: its face is the
  // Traditional one, and it stays so, as the one face a run opens.
  EXPECT_EQ(render::app_font_face(), hant);
  EXPECT_FALSE(render::use_han_forms(HanForms::Simplified));
  EXPECT_EQ(render::app_font_face(), hant);
}

constexpr const char* kNotoBold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";

constexpr const char* kNotoRegular = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

struct AheadCase {
  const char* what;
  render::HanForms forms;
  std::optional<render::HanForms> likely;  // told to the search before the forms are set
  std::optional<render::FontFace> guess;   // none: the built-in guess
  bool provisional;  // the first text takes the face opened ahead, fontconfig held back
  std::vector<Opening> openings;
  const char* first_family;  // of the face the first text is measured in
  const char* family;        // of the face in use once settled
};

std::string describe(const std::vector<Opening>& openings) {
  std::string out;
  for (const Opening& o : openings)
    out += " " + o.file + "#" + std::to_string(o.index) + (o.ahead ? " ahead" : " on main") +
           (o.opened ? "" : " (failed)");
  return out.empty() ? " none" : out;
}

std::string family_of(TTF_Font* font) {
  const char* family = font ? TTF_FontFaceFamilyName(font) : nullptr;
  return family ? family : "";
}

// In a process of its own: the first text of the run and the settling of its face, with what
// was opened on the way. Exits with 0 when it went as `c` says.
[[noreturn]] void first_text(const AheadCase& c) {
  FontSpy& s = spy();
  {
    std::lock_guard lock(s.mutex);
    s.hold_fontconfig = c.provisional;
  }
  s.watch();
  if (c.guess) render::set_likely_font_face(c.forms, *c.guess);
  if (c.likely) render::start_finding_font_face(c.likely);
  bool ok = render::use_han_forms(c.forms);
  const std::string first = family_of(render::app_font(20));
  bool waited;
  {
    std::lock_guard lock(s.mutex);
    waited = s.fontconfig_started;
  }
  s.release_fontconfig();
  const bool kept = render::settle_font_face();
  const std::string settled = family_of(render::app_font(20));
  const render::FontFace& face = render::app_font_face();
  std::lock_guard lock(s.mutex);
  const auto same = [](const Opening& a, const Opening& b) {
    return a.file == b.file && a.index == b.index && a.ahead == b.ahead && a.opened == b.opened;
  };
  ok = ok &&
       std::equal(s.openings.begin(), s.openings.end(), c.openings.begin(), c.openings.end(), same);
  const bool replaced = c.first_family != std::string(c.family) || c.openings.size() > 1;
  ok = ok && first == c.first_family && settled == c.family && face.family == c.family &&
       face.file == kNotoBold && !face.synthetic_bold;
  ok = ok && (!c.provisional || !waited) && kept == !(c.provisional && replaced);
  std::fprintf(stderr, "opened:%s; first text in %s%s; settled %s in %s\n",
               describe(s.openings).c_str(), first.c_str(),
               waited ? " after fontconfig" : " before fontconfig", kept ? "keeping it" : "anew",
               settled.c_str());
  std::exit(ok ? 0 : 1);
}

// The likely face is opened ahead of the first text, off the main thread. When it is the one
// for the forms chosen, the first texts are measured in it without waiting for fontconfig, and
// settling keeps it where fontconfig's answer names it; otherwise the answer's face takes its
// place. Each case runs in a process of its own, as a run chooses its face once. The answers
// are those of the faces tools/deps.sh installs.
TEST(RenderFont, TheFaceOpenedAheadIsUsedAtOnceAndKeptOnlyWhenFontconfigNamesIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  using render::HanForms;
  const render::FontFace sc{kNotoBold, 2, "Noto Sans CJK SC", false};
  const render::FontFace tc_emboldened{kNotoBold, 3, "Noto Sans CJK TC", true};
  const render::FontFace tc_regular{kNotoRegular, 3, "Noto Sans CJK TC", false};
  const render::FontFace not_a_font{"/proc/self/exe", 0, "Noto Sans CJK TC", false};
  const render::FontFace missing{"/nonexistent/NotoSansCJK-Bold.ttc", 3, "Noto Sans CJK TC", false};
  const char* tc = "Noto Sans CJK TC";
  const char* sc_family = "Noto Sans CJK SC";
  const AheadCase cases[] = {
      {"the likely TC face, as fontconfig answers",
       HanForms::Traditional,
       std::nullopt,
       std::nullopt,
       true,
       {{kNotoBold, 3, true, true}},
       tc,
       tc},
      {"the likely SC face for mainland forms",
       HanForms::Simplified,
       std::nullopt,
       std::nullopt,
       true,
       {{kNotoBold, 2, true, true}},
       sc_family,
       sc_family},
      {"another face of the collection",
       HanForms::Traditional,
       std::nullopt,
       sc,
       true,
       {{kNotoBold, 2, true, true}, {kNotoBold, 3, false, true}},
       sc_family,
       tc},
      {"the same face, but emboldened",
       HanForms::Traditional,
       std::nullopt,
       tc_emboldened,
       true,
       {{kNotoBold, 3, true, true}, {kNotoBold, 3, false, true}},
       tc,
       tc},
      {"the regular weight",
       HanForms::Traditional,
       std::nullopt,
       tc_regular,
       true,
       {{kNotoRegular, 3, true, true}, {kNotoBold, 3, false, true}},
       tc,
       tc},
      {"opened for the likely forms, other forms chosen",
       HanForms::Simplified,
       HanForms::Traditional,
       std::nullopt,
       false,
       {{kNotoBold, 3, true, true}, {kNotoBold, 2, false, true}},
       sc_family,
       sc_family},
      {"a file that is no font",
       HanForms::Traditional,
       std::nullopt,
       not_a_font,
       false,
       {{not_a_font.file, 0, true, false}, {kNotoBold, 3, false, true}},
       tc,
       tc},
      {"a file not installed: the answer's face, opened ahead",
       HanForms::Traditional,
       std::nullopt,
       missing,
       false,
       {{kNotoBold, 3, true, true}},
       tc,
       tc},
  };
  for (const AheadCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(first_text(c), testing::ExitedWithCode(0), "");
  }
}

// What a run's first frame shows, in a process of its own: a tab bar whose labels shrink to
// fit and a line, presented, then saved as `png`. Beside it, in `png` + ".txt": the line's
// width and the labels' size as measured first, then as shown.
[[noreturn]] void first_frame(const render::FontFace& guess, const std::filesystem::path& png) {
  FontSpy& s = spy();
  {
    std::lock_guard lock(s.mutex);
    s.hold_fontconfig = !guess.file.empty();
  }
  render::set_likely_font_face(render::HanForms::Traditional, guess);
  Runtime rt(testing_support::headless_options());
  std::vector<TabOptions> tabs;
  for (const char* label : {"Last Draw", "Result", "Drawn Number Checking", "Result Analysis"})
    tabs.push_back({label, "", "", nullptr});
  auto& bar = rt.top_layer().add<TabBar>(std::move(tabs), 200, 50, 24);
  bar.y = 400;
  auto& line = rt.scene_layer().add<TextNode>("Loading Data....!", 22, Color::white());
  line.x = 120;
  line.y = 200;
  const auto label_size = [&bar] {
    const auto& tab = dynamic_cast<const Group&>(bar.child(1));
    return dynamic_cast<const TextNode&>(tab.child(2)).font_size();
  };
  const float first_w = line.w, first_size = label_size();
  s.release_fontconfig();
  rt.update_layout();
  rt.present();
  const bool saved = rt.screenshot(png);
  std::FILE* out = std::fopen((png.string() + ".txt").c_str(), "w");
  if (!out) std::exit(1);
  std::fprintf(out, "%g %g\n%g %g\n", first_w, first_size, line.w, label_size());
  std::fclose(out);
  std::exit(saved ? 0 : 1);
}

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A first frame laid out in a face opened ahead that fontconfig's answer then does not name
// (the regular weight, narrower than the bold) is shown exactly as one laid out in the
// answer's face from the start: every text is measured anew, the tab bar sizes its labels
// again, and no text drawn in the guessed face is kept.
TEST(RenderFont, AFirstFrameLaidOutInAWrongGuessIsShownAsInTheAnswersFace) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::filesystem::path dir = testing::TempDir();
  const std::filesystem::path guessed = dir / "frame-guessed.png";
  const std::filesystem::path answered = dir / "frame-answered.png";
  const render::FontFace tc_regular{kNotoRegular, 3, "Noto Sans CJK TC", false};
  EXPECT_EXIT(first_frame(tc_regular, guessed), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(first_frame(render::FontFace{}, answered), testing::ExitedWithCode(0), "");

  std::istringstream g(read_file(guessed.string() + ".txt"));
  std::istringstream a(read_file(answered.string() + ".txt"));
  float g_first_w = 0, g_first_size = 0, g_w = 0, g_size = 0;
  float a_first_w = 0, a_first_size = 0, a_w = 0, a_size = 0;
  ASSERT_TRUE(g >> g_first_w >> g_first_size >> g_w >> g_size);
  ASSERT_TRUE(a >> a_first_w >> a_first_size >> a_w >> a_size);
  EXPECT_LT(g_first_w, a_w) << "the guess was not what the first texts were measured in";
  EXPECT_EQ(a_first_w, a_w);
  EXPECT_EQ(g_w, a_w);
  EXPECT_EQ(g_size, a_size);
  EXPECT_LT(a_size, 10) << "the labels were meant to be shrunk";
  const std::string shown = read_file(guessed);
  EXPECT_FALSE(shown.empty());
  EXPECT_TRUE(shown == read_file(answered)) << "the frames differ";
}

// One glyph drawn alone, as a grid of lit pixels.
std::vector<bool> glyph_bitmap(const std::string& text, int* lit) {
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
      const bool on = canvas.at(x, y).sum() > 200;
      bits.push_back(on);
      *lit += on ? 1 : 0;
    }
  return bits;
}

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
    EXPECT_GT(differing(glyphs.back(), tofu), 150);
  }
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
      const bool inside = x >= 20 && x < 20 + 2 * t.w + 2 && y >= 10 && y < 10 + 2 * t.h + 2;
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
  const int line = static_cast<int>(render::layout_text(t.text(), 20, 0).line_height);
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
  EXPECT_NEAR(huge.w, 25 * a.w, 0.02 * 25 * a.w);
  const float one_line = a.h;
  a.set_text("");
  EXPECT_EQ(a.w, 0);
  EXPECT_NEAR(a.h, one_line, 0.01);
  b.set_wrap_width(60);
  EXPECT_EQ(b.w, 60);
  EXPECT_GT(b.h, 1.5f * one_line);
}

TEST(RenderTextLayout, WrapsBetweenWordsAndBetweenCjkCharacters) {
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
      std::erase(original, ' ');
      std::erase(joined, ' ');
      EXPECT_EQ(joined, original);  // nothing lost or doubled at the breaks
    }
    EXPECT_NEAR(layout.h,
                (layout.lines.size() - 1) * layout.line_height + render::layout_text("x", 16, 0).h,
                0.01);
  }
  const auto& words = render::layout_text("one two three four", 16, 60);
  for (const auto& line : words.lines) {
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
      EXPECT_NEAR(mid, 75, 4);
    }
    if (align == TextAlign::Right) {
      EXPECT_GT(right, 143);
    }
  }
}

}  // namespace
}  // namespace engine
