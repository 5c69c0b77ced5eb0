/*
 * Checks device presets, the fitting of content onto a screen, and the choice of language from
 * locale settings. The display cases build a bare device, hand it to a Display and set the content
 * size before reading a scale or margin from it. The language cases come in two layers: one reads
 * a single locale name, the other runs the lookup over a made-up environment, so the machine's own
 * variables play no part. The cases are table rows, and a failure names its row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "engine/device/device.hpp"

namespace engine {
namespace {

// Fills in the pixel size alone and leaves the other fields as DeviceInfo initialises them, since
// the display tests vary nothing else.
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
    // Must stop the test here: the lines below dereference d, which is undefined for an empty
    // optional.
    ASSERT_TRUE(d.has_value());
    // A null model means the table does not pin the name; such a row is held only to the "iP" rule
    // below.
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
  // A name has to match a preset in full: "iphone" is only the start of "iphone4" and gives
  // nothing.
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

// The scale is the smaller of the two screen-to-content ratios, so the whole content fits. For
// 640×1136 and 320×480 the ratios are 2 and about 2.37, so 2 is used; the screen is then 568 units
// high, 88 more than the content, which leaves 44 above and 44 below.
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
    // The inverse of the scale, in content units per pixel: 0.5 where the scale is 2.
    EXPECT_NEAR(display.content_scale(), 1 / c.scale, 1e-6);
    EXPECT_NEAR(display.ox(), c.ox, 1e-3);
    EXPECT_NEAR(display.oy(), c.oy, 1e-3);
    // Margins and content together fill the screen exactly.
    EXPECT_NEAR((c.cw + 2 * display.ox()) * display.pixels_per_unit(), c.pw, 0.01);
    EXPECT_NEAR((c.ch + 2 * display.oy()) * display.pixels_per_unit(), c.ph, 0.01);
  }
}

using std::nullopt;

// The codeset and modifier are dropped, and letter case is put right. For zh the region decides
// the script: TW, HK and MO give Hant, while CN, SG and no region give Hans. Three digits pass as
// a region, as in es_419, but three letters do not. A name that does not fit as a whole gives
// nothing, not the part that could be read.
TEST(DeviceLanguage, ALocaleNameReadsAsAPhoneReportsItsLanguage) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"zh_TW.UTF-8", "zh-Hant-TW"},
      {"zh_HK.big5hkscs", "zh-Hant-HK"},
      {"zh_MO", "zh-Hant-MO"},
      {"zh_CN.GB18030", "zh-Hans-CN"},  // a phone names the script: "zh-CN" would give English
      {"zh_SG.UTF-8", "zh-Hans-SG"},
      {"zh", "zh-Hans"},
      {"en_AU.UTF-8", "en-AU"},
      {"de_DE.UTF-8@euro", "de-DE"},
      {"es_419.UTF-8", "es-419"},
      {"fr", "fr"},
      {"ZH_tw", "zh-Hant-TW"},
      {"C", nullopt},
      {"C.UTF-8", nullopt},
      {"POSIX", nullopt},
      {"", nullopt},
      {"english", nullopt},
      {"en_", nullopt},
      {"en_AUS", nullopt},
      {"zh-Hant-TW", nullopt},  // not a locale name: the C library would not take it either
      {"zh_TW:en", nullopt},
      {"../zh_TW", nullopt},
  };
  for (const auto& [locale, want] : cases) EXPECT_EQ(language_from_locale(locale), want) << locale;
}

// The order is LC_ALL, LC_MESSAGES, LANG, and an empty value counts as unset. The deciding
// variable is reported even when it yields no language; an empty variable name means that none of
// the three was set.
TEST(DeviceLanguage, TheFirstLocaleVariableSetDecidesAlone) {
  using Env = std::map<std::string, std::string>;
  struct Case {
    Env env;
    std::optional<std::string> language;
    const char* variable;
  };
  const Case cases[] = {
      {{{"LANG", "zh_TW.UTF-8"}}, "zh-Hant-TW", "LANG"},
      {{{"LC_MESSAGES", "zh_CN.UTF-8"}, {"LANG", "zh_TW.UTF-8"}}, "zh-Hans-CN", "LC_MESSAGES"},
      {{{"LC_ALL", "en_AU.UTF-8"}, {"LC_MESSAGES", "zh_CN.UTF-8"}, {"LANG", "zh_TW.UTF-8"}},
       "en-AU",
       "LC_ALL"},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "zh_HK.UTF-8"}}, "zh-Hant-HK", "LANG"},
      // "C" asks for no translation: a later variable is not consulted.
      {{{"LC_ALL", "C.UTF-8"}, {"LANG", "zh_TW.UTF-8"}}, nullopt, "LC_ALL"},
      {{{"LC_MESSAGES", "POSIX"}, {"LANG", "zh_TW.UTF-8"}}, nullopt, "LC_MESSAGES"},
      {{{"LC_CTYPE", "zh_TW.UTF-8"}, {"LANGUAGE", "zh_TW"}}, nullopt, ""},
      {{}, nullopt, ""},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    // Behaves like getenv: null for an unset variable, and a pointer to the text, possibly empty,
    // for a set one. The pointer stays valid because it points into the case's own map.
    const LocaleLanguage got = locale_language([&c](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(got.language, c.language);
    EXPECT_EQ(got.variable, c.variable);
  }
}

}  // namespace
}  // namespace engine
