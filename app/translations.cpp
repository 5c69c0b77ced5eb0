/*
 * Finds a text by its key and picks the column for the current language. The table is constant;
 * `tr` copies the chosen text into a string the caller owns, and reads `lang` at each call, so a
 * text fetched earlier keeps its old language. Since the map is built during static
 * initialisation, `tr` must not be called from another file's static initialisers.
 */
#include "app/translations.hpp"

#include "app/language.hpp"
#include "data/image_names.hpp"

namespace app {

// The codes are compared exactly and match those pick_language returns; any other code falls
// through to English.
std::string_view TranslationRow::in(std::string_view code) const {
  if (code == "zh-Hant") return zh_hant;
  if (code == "zh-Hans") return zh_hans;
  return en;
}

// The texts stand exactly as the app shows them: the Traditional characters in some Simplified
// texts, the space in "期 別:", the colons and full-width forms are all intended.
const std::map<std::string_view, TranslationRow, std::less<>> translations = {
    {"exit", {"Exit the Application", "退出應用程序", "退出应用程序"}},
    {"really", {"Really Want to Exit?", "真的要退出", "真的要退出"}},
    {"Last Draw", {"Last Draw", "最新派彩", "最新派彩"}},
    {"Result", {"Result", "過往派彩", "过往派彩"}},
    {"Drawn Number Checking", {"Checking", "核對", "核对"}},
    {"Result Analysis", {"Analysis", "結果分析", "结果分析"}},
    {"My Favourite Number", {"My Favourite", "心水組合", "心水组合"}},
    {"hot numbers", {"Hot Num.", "熱門號碼", "热门号码"}},
    {"Draw Number:", {"Draw Number:", "期 別:", "期 別:"}},
    {"Draw Date:", {"Draw Date:", "開獎日期:", "開獎日期:"}},
    {"Total", {"Total", "總和", "总和"}},
    {"Even Number", {"Even/Odd", "單／雙", "单／双"}},
    {"timenumbers", {"Numbers of Times : Red Text", "號碼攪出次數 :紅色字", "号码搅出次数 ：色字"}},
    {"My Favorite Number Saved!",
     {"My Favorite Number Saved!", "心水組合已經保存！", "心水组合已经保存！"}},
    {"Can't Save PowerBall!", {"Can't Save PowerBall!", "不能保存心水組合", "不能保存心水組合"}},
    {"Can't Save Monday & Wednesday Lotto!",
     {"Can't Save Monday & Wednesday Lotto!", "不能保存心水組合", "不能保存心水組合"}},
    {"Can't Save OZ Lotto!", {"Can't Save OZ Lotto!", "不能保存心水組合", "不能保存心水組合"}},
    {"Can't Save Saturday Lotto!",
     {"Can't Save Saturday Lotto!", "不能保存心水組合", "不能保存心水組合"}},
    {"Can't Save Super66!", {"Can't Save Super66!", "不能保存心水組合", "不能保存心水組合"}},
    {"Can't Save Keno!", {"Can't Save Keno!", "不能保存心水組合", "不能保存心水組合"}},
    {"Can't Delete My Favorite Number!",
     {"Can't Delete My Favorite Number!", "不能刪除心水組合", "不能删除心水组合"}},
    {"Select more than 6 numbers",
     {"Select more than 6 numbers!", "點選號碼六個幸運號碼！", "点选号码六个幸运号码！"}},
    {"Select more than 7 numbers",
     {"Select more than 7 numbers!", "點選號碼7個幸運號碼！", "点选号码7个幸运号码！"}},
    {"Select more than 10 numbers",
     {"Select more than 10 numbers!", "點選號碼10個幸運號碼！", "点选号码10个幸运号码！"}},
    {"Favourites Damaged",
     {"Your saved favourites could not be read. The damaged file has been kept aside and a new "
      "list started.",
      "無法讀取心水組合。損壞的檔案已另行保留，並已開始新列表。",
      "无法读取心水组合。损坏的文件已另行保留，并已开始新列表。"}},
};

// An unknown key comes back as its own text, so a misspelling shows on screen instead of failing.
// Keys match exactly, case and punctuation included, and need not equal the English text: "Even
// Number" gives "Even/Odd" in English.
std::string tr(std::string_view key) {
  auto it = translations.find(key);
  if (it == translations.end()) return std::string(key);
  return std::string(it->second.in(lang));
}

// Like `tr`, this uses `lang` as it is at the call: before apply_language has run, that is the
// initial "en".
std::string lang_image(std::string_view start) {
  return data::img::per_language(start, lang);
}

}  // namespace app
