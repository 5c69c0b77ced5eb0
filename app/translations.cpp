#include "app/translations.hpp"

#include "app/language.hpp"
#include "data/catalogue.hpp"
#include "data/image_names.hpp"

namespace app {

// The codes are compared exactly and match those pick_language returns; any other code falls
// through to English.
std::string_view TranslationRow::in(std::string_view code) const {
  if (code == "zh-Hant") return zh_hant;
  if (code == "zh-Hans") return zh_hans;
  return en;
}

namespace {

using Table = std::map<std::string_view, TranslationRow, std::less<>>;

// A favourite that cannot be saved: the English text, which is its key, names the game (its
// catalogue entry gives it); the Chinese text is one for every game, in Traditional characters
// in the Simplified column too.
Table with_save_failures(Table table) {
  for (const data::GameEntry& game : data::games()) {
    if (!game.save_failure_key.empty())
      table.emplace(game.save_failure_key,
                    TranslationRow{game.save_failure_key, "不能保存心水組合", "不能保存心水組合"});
  }
  return table;
}

}  // namespace

// The texts stand exactly as the app shows them: the Traditional characters in some Simplified
// texts, the space in "期 別:", the colons and full-width forms are all intended.
const Table translations = with_save_failures({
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
    {"Can't Delete My Favorite Number!",
     {"Can't Delete My Favorite Number!", "不能刪除心水組合", "不能删除心水组合"}},
    {"Favourite deleted", {"Set deleted", "已刪除心水組合", "已删除心水组合"}},
    {"Undo", {"Undo", "復原", "撤销"}},
    {"Favourite not restored",
     {"The set could not be brought back.", "未能復原心水組合", "未能恢复心水组合"}},
    {"No favourites",
     {"No favourite sets yet. Save one on the Checking tab.",
      "尚未保存心水組合，可在「核對」保存。", "尚未保存心水组合，可在「核对」保存。"}},
    {"No draws", {"No draws to show.", "沒有開獎結果。", "没有开奖结果。"}},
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
    {"Favourites Unavailable",
     {"Your saved favourites cannot be opened. Numbers you save now will not be kept.",
      "無法開啟心水組合。現在保存的號碼將不會保留。",
      "无法打开心水组合。现在保存的号码将不会保留。"}},
});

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
