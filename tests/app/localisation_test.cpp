#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "app/language.hpp"
#include "app/myapp.hpp"
#include "app/tab_bar.hpp"
#include "app/translations.hpp"
#include "data/catalogue.hpp"
#include "engine/core/log.hpp"

namespace {

// Four substrings lead to Traditional: "zh-Hant", "zh-HK", "zh_HK" and "zh_TW". Only then is
// "zh-Hans" tried, and everything else is English. So "zh-Hans-HK" stays Simplified, as "zh-HK"
// does not occur in it as one piece.
TEST(LanguagePick, PlainCaseSensitiveSubstringsInRuleOrder) {
  const std::pair<const char*, const char*> cases[] = {
      {"zh-Hant-TW", "zh-Hant"},
      {"zh-Hant-HK", "zh-Hant"},
      {"zh-Hant", "zh-Hant"},
      {"zh-HK", "zh-Hant"},
      {"zh_HK", "zh-Hant"},
      {"zh_TW", "zh-Hant"},
      {"zh-Hans-CN", "zh-Hans"},
      {"zh-Hans-HK", "zh-Hans"},
      {"zh-Hans", "zh-Hans"},
      {"zh-CN", "en"},
      {"zh_CN", "en"},
      {"zh", "en"},
      {"zh-TW", "en"},  // only the underscore form of TW is a rule
      {"en-AU", "en"},
      {"fr-FR", "en"},
      {"ja-JP", "en"},
      {"ZH-HANT", "en"},
      {"zh-hant", "en"},
      {"zh-hans", "en"},
      {"en_zh_TW", "zh-Hant"},       // a substring anywhere
      {"zh-Hans zh-HK", "zh-Hant"},  // rule 1 before rule 2
      {"zh-.*", "en"},               // no pattern syntax
      {"", "en"},
  };
  for (auto [pref, want] : cases) EXPECT_EQ(app::pick_language(pref), want) << pref;
}

TEST(LanguagePick, SetsStateAndLogsBothLines) {
  engine::set_log_echo(false);
  struct Case {
    std::optional<std::string> pref;
    const char* loc_lang;
    const char* lang;
  };
  const Case cases[] = {{"zh-Hant-TW", "zh-Hant-TW", "zh-Hant"},
                        {"zh-Hans-CN", "zh-Hans-CN", "zh-Hans"},
                        {std::nullopt, "", "en"}};
  // The whole log is compared, so it is emptied for each case. The "stale" value shows that a
  // device without a language overwrites the old preference with an empty string instead of
  // leaving it.
  for (const auto& c : cases) {
    engine::clear_log();
    std::string loc_lang = "stale";
    app::apply_language(loc_lang, c.pref);
    EXPECT_EQ(loc_lang, c.loc_lang);
    EXPECT_EQ(app::lang, c.lang);
    EXPECT_EQ(engine::log_lines(),
              (std::vector<std::string>{std::string(" loc_lang :") + c.loc_lang,
                                        std::string(" lang :") + c.lang}));
  }
  app::reset_state();
}

// A row left untranslated in one language: an empty text, or a Chinese one that is the
// English copied (every Chinese text has a character outside ASCII).
TEST(Translations, EveryRowIsTranslatedInEachLanguage) {
  auto beyond_ascii = [](std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; });
  };
  for (const auto& [key, row] : app::translations) {
    EXPECT_FALSE(row.en.empty()) << key;
    EXPECT_TRUE(beyond_ascii(row.zh_hant)) << key << ": \"" << row.zh_hant << "\"";
    EXPECT_TRUE(beyond_ascii(row.zh_hans)) << key << ": \"" << row.zh_hans << "\"";
  }
}

// A key the tables of the app ask for and the string table lacks would be shown as the key
// itself, in English, whatever the language.
TEST(Translations, EveryKeyOfTheCatalogueAndTheTabsIsInTheTable) {
  auto in_table = [](std::string_view key) { return app::translations.count(key) == 1; };
  for (const data::GameEntry& game : data::games()) {
    if (!game.on_number_pad()) continue;  // nothing to save or to mark
    SCOPED_TRACE(game.draw_type);
    EXPECT_TRUE(in_table(game.save_failure_key)) << game.save_failure_key;
    // Super 66's digits are picked, never marked past a limit.
    if (!game.digits) {
      EXPECT_TRUE(in_table(game.limit_message_key)) << game.limit_message_key;
    }
  }
  for (const app::TabEntry& tab : app::kTabs) {
    EXPECT_TRUE(in_table(tab.label_key)) << tab.label_key;
  }
}

TEST(Translations, LooksUpByLang) {
  struct Case {
    const char* key;
    const char* en;
    const char* hant;
    const char* hans;
  };
  // Rows whose texts are easy to get wrong: key and English differ, Traditional characters
  // in the Simplified column, a space inside, ASCII against full-width colons.
  const Case cases[] = {
      {"exit", "Exit the Application", "退出應用程序", "退出应用程序"},
      {"really", "Really Want to Exit?", "真的要退出", "真的要退出"},
      {"Drawn Number Checking", "Checking", "核對", "核对"},
      {"hot numbers", "Hot Num.", "熱門號碼", "热门号码"},
      {"Draw Number:", "Draw Number:", "期 別:", "期 別:"},
      {"Draw Date:", "Draw Date:", "開獎日期:", "開獎日期:"},
      {"Even Number", "Even/Odd", "單／雙", "单／双"},
      {"timenumbers", "Numbers of Times : Red Text", "號碼攪出次數 :紅色字", "号码搅出次数 ：色字"},
      {"Can't Save Super66!", "Can't Save Super66!", "不能保存心水組合", "不能保存心水組合"},
      {"Select more than 6 numbers", "Select more than 6 numbers!", "點選號碼六個幸運號碼！",
       "点选号码六个幸运号码！"},
      {"Select more than 10 numbers", "Select more than 10 numbers!", "點選號碼10個幸運號碼！",
       "点选号码10个幸运号码！"},
  };
  for (const auto& c : cases) {
    for (auto [code, text] : {std::pair{"en", c.en}, {"zh-Hant", c.hant}, {"zh-Hans", c.hans}}) {
      app::lang = code;
      EXPECT_EQ(app::tr(c.key), text) << c.key << " " << code;
    }
  }
  app::reset_state();
  EXPECT_EQ(app::tr("no such key"), "no such key");
}

// The name is the given prefix, then the current code, then ".png". English comes last, which
// leaves the global at its default.
TEST(Translations, PerLanguageImageNames) {
  app::lang = "zh-Hans";
  EXPECT_EQ(app::lang_image("images/txt_hot_num_"), "images/txt_hot_num_zh-Hans.png");
  app::lang = "en";
  EXPECT_EQ(app::lang_image("button/btn_back_"), "button/btn_back_en.png");
}

}  // namespace
