// The app's own face draws every text of the string table in each language by itself: with
// fontconfig given no fonts at all, so that nothing could stand in for a missing glyph.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/app_font.hpp"
#include "app/translations.hpp"
#include "engine/core/log.hpp"
#include "engine/render/font.hpp"
#include "tests/support/app_runner.hpp"
#include "tests/support/paths.hpp"

namespace app {
namespace {

using engine::render::Fonts;
using engine::render::kAppFace;

// Lit pixels of a line as the face draws it.
int lit_pixels(TTF_Font* font, const std::string& text) {
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return 0;
  int lit = 0;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                        static_cast<ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) lit += (row[x] >> 24) > 128 ? 1 : 0;
  }
  SDL_FreeSurface(s);
  return lit;
}

TEST(AppFont, EveryTextOfTheTableInEveryLanguageHasItsGlyphsWithNoSystemFontAtAll) {
  const std::filesystem::path dir = testing_support::make_temp_dir("lumbora-no-fonts");
  std::ofstream(dir / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  ASSERT_EQ(setenv("FONTCONFIG_FILE", (dir / "fonts.conf").c_str(), 1), 0);
  ASSERT_EQ(setenv("XDG_CACHE_HOME", dir.c_str(), 1), 0);

  for (const char* lang : {"en", "zh-Hant", "zh-Hans"}) {
    SCOPED_TRACE(lang);
    const AppFont font = app_font(testing_support::resource_dir(), lang);
    Fonts fonts(font.file, font.forms);
    TTF_Font* face = fonts.font(kAppFace, 32);
    ASSERT_NE(face, nullptr) << font.file;
    ASSERT_EQ(fonts.face(kAppFace).file, font.file.string());
    size_t texts = 0;
    for (const auto& [key, row] : translations) {
      const std::string text(row.in(lang));
      SCOPED_TRACE(text);
      EXPECT_EQ(fonts.missing(kAppFace, text), U"");
      EXPECT_EQ(fonts.face_for(text), kAppFace);
      EXPECT_GT(lit_pixels(face, text), 20 * static_cast<int>(text.size() / 3));
      ++texts;
    }
    EXPECT_EQ(texts, translations.size());
    EXPECT_EQ(fonts.searches(), 0);

    // And the setting is real: a character of no text of the app finds no face to fall to.
    EXPECT_EQ(fonts.face_for("鑫"), kAppFace);
    EXPECT_EQ(fonts.missing(kAppFace, "鑫"), U"鑫");
    EXPECT_GT(fonts.searches(), 0);
  }
  const auto lines = engine::log_lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "font: no installed face has U+946B; drawn as the missing-glyph box"),
            lines.end());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace app
