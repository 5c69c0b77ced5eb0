// The My Favourite screen and the check lists it opens, as a player meets them: the built app
// run through the driver, offline, with favourites and results written into its documents
// folder before launch.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/screens/check_oracle.hpp"
#include "tests/screens/list_support.hpp"
#include "tests/support/app_runner.hpp"
#include "tests/support/dump_query.hpp"
#include "tests/support/paths.hpp"

namespace {

namespace fs = std::filesystem;
using list_support::documents_with;
using list_support::draw_list;
using list_support::Fav;
using list_support::fav_numbers;
using list_support::fav_rows;
using list_support::FavRow;
using list_support::list_rows;
using list_support::ListBall;
using list_support::ListRow;
using list_support::lit;
using list_support::only;
using nlohmann::json;
using testing_support::dump_named;
using testing_support::dump_overlay_layer;
using testing_support::dump_scene_layer;

// The rows of the table `draw` after a run: draw_type and the filled numbers, in draw_no order.
std::vector<std::vector<int>> stored_sets(const fs::path& documents) {
  std::vector<std::vector<int>> out;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open((documents / "db.sqlite").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db,
                               "select draw_type, no1, no2, no3, no4, no5, no6, no7, no8, no9, "
                               "no10 from draw order by draw_no;",
                               -1, &stmt, nullptr),
            SQLITE_OK);
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    std::vector<int> row;
    for (int c = 0; c < 11; ++c) {
      if (sqlite3_column_type(stmt, c) != SQLITE_NULL) row.push_back(sqlite3_column_int(stmt, c));
    }
    out.push_back(row);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return out;
}

void write_file(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary);
  out << bytes;
}

std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

testing_support::AppRun run(const std::string& script, const fs::path& documents,
                            std::vector<std::string> args = {}) {
  testing_support::AppRunOptions options;
  options.args = std::move(args);
  options.documents = documents;
  auto result = testing_support::run_lumbora(script, options);
  EXPECT_EQ(result.exit_code, 0) << result.stderr_text;
  return result;
}

// From launch to the My Favourite tab.
constexpr const char* kToFavourites = "wait 3100\ntap name=tab#5\nwait 100\n";
// Away to the Last Draw tab and back.
constexpr const char* kRevisit = "tap name=tab#1\nwait 100\ntap name=tab#5\nwait 100\n";

using Fields = std::vector<std::string>;

// ---- The lights.

// Small result files where each draw shows one rule; values come as strings and as numbers.
void write_light_fixtures(const fs::path& docs) {
  write_file(docs / "powerball_data_info.json", R"([
    {"draw_no":"5","draw_date":"d5","no1":"1","no2":"2","no3":"3","no4":"4","no5":"5","no6":"6","supps1":"7"},
    {"draw_no":4,"draw_date":"d4","no1":7,"no2":20,"no3":3,"no4":30,"no5":31,"no6":32,"supps1":9},
    {"draw_no":"3","draw_date":"d3","no1":"21","no2":"21","no3":"22","no4":"30","no5":"31","no6":"32","supps1":"21"},
    {"draw_no":"2","draw_date":"d2","no1":"30","no2":"31","no3":"32","no4":"33","no5":"34","no6":"35","supps1":"36"},
    {"draw_no":"1","draw_date":"d1","no1":"","no2":"x3","no3":"3a","no4":null,"no5":"07","no6":"23.0"}
  ])");
  write_file(docs / "monwed_lotto_data_info.json", R"([
    {"draw_no":"9","draw_date":"d","no1":"1","no2":"2","no3":"3","no4":"4","no5":"5","no6":"43","supps1":"11","supps2":"20"}
  ])");
  write_file(docs / "ozlotto_data_info.json", R"([
    {"draw_no":"8","draw_date":"d","no1":"2","no2":"3","no3":"4","no4":"5","no5":"6","no6":"7","no7":"45","supps1":9,"supps2":"10"}
  ])");
  write_file(docs / "super66_data_info.json", R"([
    {"draw_no":"7","draw_date":"d","no1":"0","no2":"5","no3":"4","no4":"2","no5":"9","no6":"2"},
    {"draw_no":"6","draw_date":"d","no1":6,"no2":5,"no3":4,"no4":3,"no5":2,"no6":1},
    {"draw_no":"5","draw_date":"d","no1":"6","no2":"0","no3":"0","no4":"3","no5":"0","no6":"0"}
  ])");
  // Keno comes from its store, loaded from this cache at start-up.
  std::string keno = R"([{"draw_no":"612","draw_date":"k2")";
  const int with_three[] = {8, 44, 80, 1, 2, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20};
  for (int i = 0; i < 20; ++i)
    keno += ",\"no" + std::to_string(i + 1) + "\":\"" + std::to_string(with_three[i]) + "\"";
  keno += R"(},{"draw_no":"611","draw_date":"k1")";
  const int with_none[] = {1, 2, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 23, 24};
  for (int i = 0; i < 20; ++i)
    keno += ",\"no" + std::to_string(i + 1) + "\":" + std::to_string(with_none[i]);
  keno += "}]";
  write_file(docs / "keno_data_info.json", keno);
}

TEST(CheckListLights, EachListLightsTheFirstBallOfEveryMarkedNumber) {
  const std::vector<Fav> favs = {
      {1, {3, 7, 20, 21, 22, 23}},
      {2, {10, 20, 30, 40, 43, 44}},
      {3, {1, 9, 17, 25, 33, 41, 45}},
      {5, {0, 4, 7, 1, 9, 2}},
      // A second Super 66 set after the first, saved with two digits only.
      {5, {6, std::nullopt, std::nullopt, 3, std::nullopt, std::nullopt}},
      {7, {3, 8, 15, 22, 37, 44, 51, 60, 72, 80}},
      {1, {1, 2, 3, 30, 31, 36}},  // Powerball after Keno: only its own numbers light
  };
  const fs::path docs = documents_with(favs);
  write_light_fixtures(docs);
  std::string script = kToFavourites;
  for (size_t k = 1; k <= favs.size(); ++k) {
    script += "tap name=btn_fav_check#" + std::to_string(k) + "\nwait 200\ndump list" +
              std::to_string(k) + ".json\ntap name=list_btn_back\nwait 50\n";
  }
  script += "quit\n";
  auto result = run(script, docs);
  ASSERT_EQ(result.dumps.size(), favs.size());

  {
    SCOPED_TRACE("Powerball");
    const auto rows = list_rows(result.dump(0));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].number, "Draw Number:5");  // the file's order, newest first
    EXPECT_EQ(rows[0].date, "Draw Date:d5");
    EXPECT_EQ(rows[4].number, "Draw Number:1");
    // The Powerball lights its blue ball; "7" and 7 match alike.
    EXPECT_EQ(lit(rows[0]), (Fields{"no3", "supps1"}));
    EXPECT_EQ(rows[0].balls[6].image, "images/blue_circle.png");
    EXPECT_EQ(rows[0].balls[6].picture, 1);
    EXPECT_EQ(lit(rows[1]), (Fields{"no1", "no2", "no3"}));
    EXPECT_EQ(rows[1].balls[0].text, "7");  // a number shown as delivered
    // A number carried twice lights its first ball only.
    EXPECT_EQ(lit(rows[2]), (Fields{"no1", "no3"}));
    // No marked number: everything faint, pictures and numbers.
    EXPECT_EQ(lit(rows[3]), Fields{});
    for (const ListBall& b : rows[3].balls) {
      EXPECT_EQ(b.picture, 0.5) << b.field;
      EXPECT_EQ(b.number, 0.5) << b.field;
    }
    // Empty, non-numeric and missing values never light; "07" is 7.
    EXPECT_EQ(lit(rows[4]), Fields{"no5"});
    EXPECT_EQ(rows[4].balls[4].text, "07");
  }
  {
    SCOPED_TRACE("Monday & Wednesday: 43 and the second supplementary");
    const auto rows = list_rows(result.dump(1));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(lit(rows[0]), (Fields{"no6", "supps2"}));
    EXPECT_EQ(rows[0].balls[7].image, "images/yellow_circle.png");
  }
  {
    SCOPED_TRACE("Oz Lotto: no7 and supps1");
    const auto rows = list_rows(result.dump(2));
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].balls.size(), 9u);
    EXPECT_EQ(lit(rows[0]), (Fields{"no7", "supps1"}));
  }
  {
    SCOPED_TRACE("Super 66: position by position");
    const auto first = list_rows(result.dump(3));
    ASSERT_EQ(first.size(), 3u);
    // 0,4,7,1,9,2 against 0,5,4,2,9,2: the 4 in position 2 does not light the draw's 4.
    EXPECT_EQ(lit(first[0]), (Fields{"no1", "no5", "no6"}));
    EXPECT_EQ(lit(first[1]), Fields{});
    EXPECT_EQ(lit(first[2]), Fields{});
    // The second set lights only its own digits, and its empty columns are no 0s.
    const auto second = list_rows(result.dump(4));
    EXPECT_EQ(lit(second[0]), Fields{});
    EXPECT_EQ(lit(second[1]), (Fields{"no1", "no4"}));
    EXPECT_EQ(lit(second[2]), (Fields{"no1", "no4"}));
  }
  {
    SCOPED_TRACE("Keno");
    const auto rows = list_rows(result.dump(5));
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].balls.size(), 20u);
    EXPECT_EQ(lit(rows[0]), (Fields{"no1", "no2", "no3"}));
    for (const auto& row : rows) {
      for (const ListBall& b : row.balls) {
        EXPECT_EQ(b.picture, 1) << b.field;  // every ball image looks the same
        EXPECT_EQ(b.image, "images/circle_yellow.png");
        if (b.number != 1) {
          EXPECT_EQ(b.number, 0.3) << b.field;
        }
      }
    }
    EXPECT_EQ(lit(rows[1]), Fields{});
    // Two lines of ten, no11 under no1.
    const json& row = *dump_named(draw_list(result.dump(5)), "row").at(0);
    const auto balls = dump_named(row, "ball");
    EXPECT_EQ((*balls[10])["x"], (*balls[0])["x"]);
    EXPECT_GT((*balls[10])["y"].get<double>(), (*balls[9])["y"].get<double>());
  }
  {
    SCOPED_TRACE("Powerball after Keno");
    const auto rows = list_rows(result.dump(6));
    EXPECT_EQ(lit(rows[0]), (Fields{"no1", "no2", "no3"}));
    EXPECT_EQ(lit(rows[1]), (Fields{"no3", "no4", "no5"}));
    EXPECT_EQ(lit(rows[2]), (Fields{"no4", "no5"}));  // Keno's 22 and the first set's 21 stay faint
    EXPECT_EQ(lit(rows[3]), (Fields{"no1", "no2", "supps1"}));
  }
  fs::remove_all(docs);
}

TEST(CheckListLights, AWholeSeedFileLightsAsAnIndependentOracleSays) {
  // Oz Lotto's seed file from the newest draw to the oldest, scrolled through by dragging.
  const std::vector<int> marks = {2, 8, 14, 20, 26, 32, 38};
  std::vector<std::optional<int>> numbers(marks.begin(), marks.end());
  const fs::path docs = documents_with({{3, numbers}});
  const json seed =
      json::parse(read_bytes(testing_support::resource_dir() / "ozlotto_data_info.json"));
  std::string script = std::string(kToFavourites) + "tap name=btn_fav_check\nwait 200\n";
  for (int k = 0; k < 26; ++k) {
    script += "dump s" + std::to_string(k) + ".json\ndrag 160,480 160,200 2000\nwait 1500\n";
  }
  script += "dump end.json\nquit\n";
  auto result = run(script, docs, {"--device", "iphone5"});

  const std::vector<std::string> fields = check_oracle::row_fields(3);
  std::map<std::string, ListRow> seen;
  for (const json& dump : result.dumps) {
    for (ListRow& row : list_rows(dump)) seen.emplace(row.number, std::move(row));
  }
  // The first dump holds only the first rows: the rest were built as they were scrolled to.
  EXPECT_LT(list_rows(result.dump(0)).size(), 12u);
  ASSERT_EQ(seen.size(), seed.size());
  size_t lit_balls = 0;
  for (const json& draw : seed) {
    const std::string number = "Draw Number:" + draw["draw_no"].get<std::string>();
    SCOPED_TRACE(number);
    ASSERT_TRUE(seen.count(number));
    const ListRow& row = seen[number];
    EXPECT_EQ(row.date, "Draw Date:" + draw["draw_date"].get<std::string>());
    const std::vector<bool> expected = check_oracle::lights(3, draw, marks);
    ASSERT_EQ(row.balls.size(), fields.size());
    for (size_t b = 0; b < fields.size(); ++b) {
      EXPECT_EQ(row.balls[b].field, fields[b]);
      EXPECT_EQ(row.balls[b].text, draw[fields[b]].get<std::string>());
      EXPECT_EQ(row.balls[b].number, expected[b] ? 1 : 0.5) << fields[b];
      EXPECT_EQ(row.balls[b].picture, expected[b] ? 1 : 0.5) << fields[b];
      lit_balls += expected[b];
    }
  }
  EXPECT_GT(lit_balls, seed.size());
  // Newest first, in the file's order, top to bottom.
  const auto first = list_rows(result.dump(0));
  EXPECT_EQ(first.at(0).number, "Draw Number:" + seed[0]["draw_no"].get<std::string>());
  EXPECT_EQ(first.at(1).number, "Draw Number:" + seed[1]["draw_no"].get<std::string>());
  fs::remove_all(docs);
}

// ---- The favourites screen.

double bottom(const json& node) {
  return node["y"].get<double>() + node["h"].get<double>();
}
double right(const json& node) {
  return node["x"].get<double>() + node["w"].get<double>();
}

// What an empty list says, when it is shown; nothing when it is not.
std::optional<std::string> empty_note(const json& dump) {
  for (const json* note : dump_named(dump_scene_layer(dump), "empty_message"))
    if ((*note)["visible"].get<bool>()) return (*note)["text"].get<std::string>();
  return std::nullopt;
}

TEST(FavouritesScreen, AnEmptyStoreShowsTheBannerAndSaysThereIsNoSetInTheLanguage) {
  const struct {
    const char* language;
    const char* note;
  } languages[] = {{"en-AU", "No favourite sets yet. Save one on the Checking tab."},
                   {"zh-Hant-TW", "尚未保存心水組合，可在「核對」保存。"},
                   {"zh-Hans-CN", "尚未保存心水组合，可在「核对」保存。"}};
  for (const auto& language : languages) {
    SCOPED_TRACE(language.language);
    const fs::path docs = documents_with({});
    auto result = run(std::string(kToFavourites) + "dump fav.json\nquit\n", docs,
                      {"--language", language.language});
    const json& dump = result.dump(0);
    EXPECT_EQ(dump["scene"], "scr_favourite");
    EXPECT_EQ(only(dump_scene_layer(dump), "banner_gold")["image"], "button/banner_gold.png");
    EXPECT_TRUE(fav_rows(dump).empty());
    EXPECT_EQ(empty_note(dump), language.note);
    fs::remove_all(docs);
  }
  // A list that has sets says nothing of the kind, until its last set is deleted.
  const fs::path docs = documents_with({{1, {1, 2, 3, 4, 5, 6}}});
  auto result = run(std::string(kToFavourites) +
                        "dump a.json\ntap name=btn_fav_delete#1\nwait 50\ndump b.json\nquit\n",
                    docs);
  EXPECT_EQ(empty_note(result.dump(0)), std::nullopt);
  EXPECT_EQ(empty_note(result.dump(1)), "No favourite sets yet. Save one on the Checking tab.");
  fs::remove_all(docs);
}

// A deleted set can be put back from the undo bar for a few seconds: in its place by its key,
// whatever was deleted in between, and in the store.
TEST(FavouritesScreen, ADeletedSetComesBackFromTheUndoBarForAFewSeconds) {
  const std::vector<Fav> favs = {
      {1, {1, 2, 3, 4, 5, 6}}, {2, {7, 8, 9, 10, 11, 12}}, {4, {20, 21, 22, 23, 24, 25}}};
  using S = std::vector<std::string>;
  const S a = {"1", "2", "3", "4", "5", "6"}, b = {"7", "8", "9", "10", "11", "12"},
          c = {"20", "21", "22", "23", "24", "25"};
  const auto bar_shown = [](const json& dump) {
    return only(dump_scene_layer(dump), "undo_bar")["visible"].get<bool>();
  };
  const fs::path docs = documents_with(favs);
  auto result = run(std::string(kToFavourites) +
                        "dump before.json\n"
                        "tap name=btn_fav_delete#2\nwait 50\ndump deleted.json\n"
                        "tap name=btn_undo\nwait 50\ndump undone.json\n"
                        // Two deletes: only the later can be undone, and it comes back in
                        // its own place though the row above it went meanwhile.
                        "tap name=btn_fav_delete#2\nwait 50\ntap name=btn_fav_delete#1\nwait 50\n"
                        "tap name=btn_undo\nwait 50\ndump second.json\n"
                        // Left alone, the bar goes, and the delete stays.
                        "tap name=btn_fav_delete#1\nwait 5100\ndump late.json\n" +
                        kRevisit + "dump revisit.json\nquit\n",
                    docs, {"--language", "zh-Hant-TW"});
  EXPECT_FALSE(bar_shown(result.dump(0)));
  EXPECT_EQ(fav_numbers(result.dump(1)), (std::vector<S>{a, c}));
  EXPECT_TRUE(bar_shown(result.dump(1)));
  EXPECT_EQ(only(dump_scene_layer(result.dump(1)), "undo_message")["text"], "已刪除心水組合");
  EXPECT_EQ(only(dump_scene_layer(result.dump(1)), "undo_label")["text"], "復原");
  EXPECT_EQ(fav_numbers(result.dump(2)), (std::vector<S>{a, b, c}));
  EXPECT_FALSE(bar_shown(result.dump(2)));
  EXPECT_EQ(fav_numbers(result.dump(3)), (std::vector<S>{a, c}));  // b stays deleted
  EXPECT_FALSE(bar_shown(result.dump(4)));
  EXPECT_EQ(fav_numbers(result.dump(4)), (std::vector<S>{c}));
  EXPECT_EQ(fav_numbers(result.dump(5)), (std::vector<S>{c}));
  EXPECT_EQ(stored_sets(docs), (std::vector<std::vector<int>>{{4, 20, 21, 22, 23, 24, 25}}));
  fs::remove_all(docs);
}

TEST(FavouritesScreen, ShowsEverySetInSavingOrderInEachLanguage) {
  const std::vector<Fav> favs = {
      {1, {2, 13, 21, 25, 35, 39}},
      {7, {6, 12, 14, 20, 33, 40, 51, 52, 53, 57}},
      {3, {3, 5, 21, 23, 31, 32, 42}},
      {5, {0, 6, 9, 2, 9, 6}},
      {2, {13, 24, 30}},  // saved with three numbers
      {4, {10, 14, 16, 17, 19, 27}},
  };
  using S = std::vector<std::string>;
  const std::vector<S> numbers = {
      {"2", "13", "21", "25", "35", "39"},
      {"6", "12", "14", "20", "33", "40", "51", "52", "53", "57"},
      {"3", "5", "21", "23", "31", "32", "42"},
      {"0", "6", "9", "2", "9", "6"},
      {"13", "24", "30"},
      {"10", "14", "16", "17", "19", "27"},
  };
  const S logos = {"logo/powerball.png", "logo/keno.png",        "logo/ozlotto.png",
                   "logo/super66.png",   "logo/monwedlotto.png", "logo/satlotto.png"};
  const struct {
    const char* language;
    const char* title;
    const char* draw_number;
    const char* draw_date;
  } languages[] = {{"en-AU", "My Favourite", "Draw Number:", "Draw Date:"},
                   {"zh-Hant-TW", "心水組合", "期 別:", "開獎日期:"},
                   {"zh-Hans-CN", "心水组合", "期 別:", "開獎日期:"}};
  const json seed =
      json::parse(read_bytes(testing_support::resource_dir() / "powerball_data_info.json"));
  for (const auto& language : languages) {
    SCOPED_TRACE(language.language);
    const fs::path docs = documents_with(favs);
    auto result =
        run(std::string(kToFavourites) +
                "dump fav.json\ntap name=btn_fav_check#1\nwait 200\ndump list.json\nquit\n",
            docs, {"--language", language.language, "--device", "iphone4"});
    const json& dump = result.dump(0);
    const json& scene = dump_scene_layer(dump);
    const json& banner = only(scene, "banner_gold");
    const json& title = only(scene, "title");
    EXPECT_EQ(title["text"], language.title);
    EXPECT_GE(title["x"].get<double>(), banner["x"].get<double>());
    EXPECT_LE(right(title), right(banner));
    EXPECT_GE(banner["y"].get<double>(), 50);  // clear of the advertising banner
    const json& list = only(scene, "list_fav");
    EXPECT_GE(list["y"].get<double>(), bottom(banner));
    EXPECT_LE(bottom(list), 480 - 50);  // clear of the tab bar

    const std::vector<FavRow> rows = fav_rows(dump);
    ASSERT_EQ(rows.size(), favs.size());
    for (size_t k = 0; k < rows.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(rows[k].logo, logos[k]);
      EXPECT_EQ(rows[k].numbers, numbers[k]);
      for (size_t i = 0; i < rows[k].fields.size(); ++i)
        EXPECT_EQ(rows[k].fields[i], "no" + std::to_string(i + 1));
      // Check, then delete at the right, side by side on the row's middle line, apart from
      // each other and clear of the balls: each plainly its row's.
      const json& check = only(*rows[k].node, "btn_fav_check");
      const json& del = only(*rows[k].node, "btn_fav_delete");
      EXPECT_EQ(check["y"], del["y"]);
      EXPECT_LE(right(check) + 8, del["x"].get<double>());
      EXPECT_LE(right(del), 320);
      for (const json* ball : dump_named(*rows[k].node, "ball"))
        EXPECT_LT(right(*ball), check["x"].get<double>());
      EXPECT_EQ(testing_support::dump_image_in(check), "button/btn_check_icon.png");
      EXPECT_EQ(testing_support::dump_image_in(del), "button/btn_delete_icon.png");
    }
    // Keno in two lines of five; one line for the others.
    const auto keno = dump_named(*rows[1].node, "ball");
    EXPECT_EQ((*keno[5])["x"], (*keno[0])["x"]);
    EXPECT_GT((*keno[5])["y"].get<double>(), bottom(*keno[0]) - 1);
    EXPECT_EQ((*keno[4])["y"], (*keno[0])["y"]);
    const auto oz = dump_named(*rows[2].node, "ball");
    EXPECT_EQ((*oz[6])["y"], (*oz[0])["y"]);

    // The list opened from the first set: its labels in the language, the English back button.
    const json& opened = result.dump(1);
    EXPECT_EQ(opened["overlay"], "check_fav_lotto_draw");
    EXPECT_EQ(only(dump_overlay_layer(opened), "list_btn_back")["children"].at(0)["image"],
              "button/btn_back_en.png");
    // From under its strip (90) down to the tab bar (430) of an iPhone 4.
    EXPECT_EQ(draw_list(opened)["y"], 90);
    EXPECT_EQ(draw_list(opened)["h"], 340);
    const auto list_top = list_rows(opened);
    ASSERT_GE(list_top.size(), 2u);
    EXPECT_EQ(list_top[0].number, language.draw_number + seed[0]["draw_no"].get<std::string>());
    EXPECT_EQ(list_top[0].date, language.draw_date + seed[0]["draw_date"].get<std::string>());
    fs::remove_all(docs);
  }
}

TEST(FavouritesScreen, DeletingASetTakesItsRowOffAndTheRowsBelowKeepTheirSets) {
  const std::vector<Fav> favs = {
      {1, {1, 2, 3, 4, 5, 6}},
      {2, {7, 8, 9, 10, 11, 12}},
      {3, {13, 14, 15, 16, 17, 18, 19}},
      {4, {20, 21, 22, 23, 24, 25}},
      {7, {26, 27, 28, 29, 30, 31, 32, 33, 34, 35}},
  };
  const fs::path docs = documents_with(favs);
  // No visit in between: the rows that moved up act for their own sets.
  std::string script = std::string(kToFavourites) +
                       "tap name=btn_fav_delete#2\nwait 50\ndump a.json\n"
                       "tap name=btn_fav_check#2\nwait 200\ndump b.json\ntap name=list_btn_back\n"
                       "wait 50\ndump c.json\ntap name=btn_fav_delete#2\nwait 50\ndump d.json\n" +
                       kRevisit + "dump e.json\n";
  for (int k = 0; k < 3; ++k) script += "tap name=btn_fav_delete#1\nwait 50\n";
  script += "dump f.json\n" + std::string(kRevisit) + "dump g.json\nquit\n";
  auto result = run(script, docs);
  ASSERT_EQ(result.dumps.size(), 7u);

  using S = std::vector<std::string>;
  const S a = {"1", "2", "3", "4", "5", "6"};
  const S c = {"13", "14", "15", "16", "17", "18", "19"};
  const S d = {"20", "21", "22", "23", "24", "25"};
  const S e = {"26", "27", "28", "29", "30", "31", "32", "33", "34", "35"};
  EXPECT_EQ(fav_numbers(result.dump(0)), (std::vector<S>{a, c, d, e}));

  // The former third row checks its own set: the Oz Lotto list with its numbers lit.
  const json& checked = result.dump(1);
  EXPECT_EQ(checked["overlay"], "check_fav_lotto_draw");
  const json seed =
      json::parse(read_bytes(testing_support::resource_dir() / "ozlotto_data_info.json"));
  const std::vector<int> marks = {13, 14, 15, 16, 17, 18, 19};
  const auto rows = list_rows(checked);
  ASSERT_GE(rows.size(), 3u);
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::vector<bool> expected = check_oracle::lights(3, seed[i], marks);
    ASSERT_EQ(rows[i].balls.size(), expected.size());
    for (size_t b = 0; b < expected.size(); ++b)
      EXPECT_EQ(rows[i].balls[b].number, expected[b] ? 1 : 0.5) << i << " " << b;
  }
  EXPECT_EQ(fav_numbers(result.dump(2)), (std::vector<S>{a, c, d, e}));  // checking kept them

  // ... and deletes its own set; a visit reads the same sets back from the store.
  EXPECT_EQ(fav_numbers(result.dump(3)), (std::vector<S>{a, d, e}));
  EXPECT_EQ(fav_numbers(result.dump(4)), (std::vector<S>{a, d, e}));
  EXPECT_TRUE(fav_numbers(result.dump(5)).empty());
  EXPECT_TRUE(fav_numbers(result.dump(6)).empty());
  EXPECT_TRUE(stored_sets(docs).empty());
  fs::remove_all(docs);
}

TEST(FavouritesScreen, AFailedDeleteKeepsTheRowAndSaysSo) {
  const std::vector<Fav> favs = {{1, {1, 2, 3, 4, 5, 6}}, {2, {7, 8, 9, 10, 11, 12}}};
  const struct {
    const char* language;
    const char* message;
  } languages[] = {{"en-AU", "Can't Delete My Favorite Number!"},
                   {"zh-Hant-TW", "不能刪除心水組合"},
                   {"zh-Hans-CN", "不能删除心水组合"}};
  using S = std::vector<std::string>;
  const std::vector<S> shown = {{"1", "2", "3", "4", "5", "6"}, {"7", "8", "9", "10", "11", "12"}};
  for (const auto& language : languages) {
    SCOPED_TRACE(language.language);
    const fs::path docs = documents_with(favs,
                                         "CREATE TRIGGER refuse_delete BEFORE DELETE ON draw BEGIN "
                                         "SELECT RAISE(ABORT, 'refused'); END;");
    auto result = run(std::string(kToFavourites) + "tap name=btn_fav_delete#1\nwait 50\n" +
                          "dump a.json\ntap name=confirm_button\nwait 50\n" + kRevisit +
                          "dump b.json\nquit\n",
                      docs, {"--language", language.language});
    const json& after = result.dump(0);
    EXPECT_EQ(fav_numbers(after), shown);  // back in its place
    const auto messages = dump_named(testing_support::dump_dialog_layer(after), "confirm_message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ((*messages[0])["text"], language.message);
    EXPECT_TRUE(
        dump_named(testing_support::dump_dialog_layer(result.dump(1)), "confirm_message").empty());
    EXPECT_EQ(fav_numbers(result.dump(1)), shown);
    EXPECT_EQ(stored_sets(docs).size(), 2u);
    fs::remove_all(docs);
  }
}

// An undo the store refuses (here by a trigger) leaves the set deleted and says so, in the
// player's language: the row does not come back as though it had been restored.
TEST(FavouritesScreen, AnUndoTheStoreRefusesLeavesTheSetDeletedAndSaysSo) {
  const std::vector<Fav> favs = {{1, {1, 2, 3, 4, 5, 6}}, {2, {7, 8, 9, 10, 11, 12}}};
  const struct {
    const char* language;
    const char* message;
  } languages[] = {{"en-AU", "The set could not be brought back."},
                   {"zh-Hant-TW", "未能復原心水組合"},
                   {"zh-Hans-CN", "未能恢复心水组合"}};
  using S = std::vector<std::string>;
  for (const auto& language : languages) {
    SCOPED_TRACE(language.language);
    const fs::path docs = documents_with(favs,
                                         "CREATE TRIGGER refuse_insert BEFORE INSERT ON draw BEGIN "
                                         "SELECT RAISE(ABORT, 'refused'); END;");
    auto result = run(std::string(kToFavourites) +
                          "tap name=btn_fav_delete#1\nwait 50\ntap name=btn_undo\nwait 50\n"
                          "dump a.json\nquit\n",
                      docs, {"--language", language.language});
    const json& after = result.dump(0);
    EXPECT_EQ(fav_numbers(after), (std::vector<S>{{"7", "8", "9", "10", "11", "12"}}));
    const auto messages = dump_named(testing_support::dump_dialog_layer(after), "confirm_message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ((*messages[0])["text"], language.message);
    EXPECT_EQ(stored_sets(docs), (std::vector<std::vector<int>>{{2, 7, 8, 9, 10, 11, 12}}));
    fs::remove_all(docs);
  }
}

// ---- A check list over the favourites screen.

TEST(CheckListOverFavourites, FadesInIsModalAndClosesToTheSameRows) {
  std::vector<Fav> favs;
  for (int k = 0; k < 12; ++k) favs.push_back({1, {1 + k, 8 + k, 15 + k, 22 + k, 29 + k, 34}});
  const fs::path docs = documents_with(favs);
  // Row 1's delete button: the list starts under the gold banner at 90, the button is the
  // right one of the two icons on the row's middle line.
  const std::string first_delete = "302,120";
  const std::string script = std::string(kToFavourites) +
                             "dump f0.json\n"
                             "tap name=btn_fav_check#1\nwait 50\ndump l0.json\nwait 150\n"
                             "dump l1.json\n"
                             "tap " +
                             first_delete +
                             "\nwait 50\n"  // lands on the list
                             "tap name=list_btn_back\nwait 50\ndump f1.json\n"
                             "tap name=btn_fav_check#1\nwait 200\ndump l2.json\n"
                             "tap name=list_btn_back\nwait 50\n"
                             "tap " +
                             first_delete +
                             "\nwait 50\ndump f2.json\n"  // no list now
                             "drag 160,400 160,250 1000\nwait 1500\ndump f3.json\n"
                             "tap name=btn_fav_check\nwait 200\ntap name=list_btn_back\nwait 50\n"
                             "dump f4.json\nquit\n";
  auto result = run(script, docs, {"--device", "iphone5"});
  ASSERT_EQ(result.dumps.size(), 8u);

  // Half-way through the 150 ms fade: partly transparent, no rows yet.
  const json& fading = result.dump(1);
  EXPECT_EQ(fading["overlay"], "check_fav_lotto_draw");
  const double alpha = dump_overlay_layer(fading)["children"].at(0)["alpha"].get<double>();
  EXPECT_GT(alpha, 0.1);
  EXPECT_LT(alpha, 0.6);
  EXPECT_TRUE(list_rows(fading).empty());
  const json& shown = result.dump(2);
  EXPECT_EQ(dump_overlay_layer(shown)["children"].at(0)["alpha"], 1);
  EXPECT_EQ(draw_list(shown)["h"], 428);  // from under its strip down to an iPhone 5's tab bar
  const auto first = list_rows(shown);
  ASSERT_FALSE(first.empty());

  // The tap on the list deleted nothing underneath; the same rows came back.
  const auto rows_before = fav_numbers(result.dump(0));
  ASSERT_GE(rows_before.size(), 7u);  // the rows in view
  EXPECT_EQ(fav_numbers(result.dump(3)), rows_before);
  EXPECT_EQ(result.dump(3)["overlay"], nullptr);

  // A second opening shows the same rows and lights.
  const auto again = list_rows(result.dump(4));
  ASSERT_EQ(again.size(), first.size());
  size_t lit_count = 0;
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(again[i].number, first[i].number);
    EXPECT_EQ(lit(again[i]), lit(first[i]));
    lit_count += lit(first[i]).size();
  }
  EXPECT_GT(lit_count, 0u);

  // Without the list the same tap deletes the first set (so the tap above was aimed right).
  EXPECT_EQ(fav_numbers(result.dump(5)).front(), rows_before[1]);
  EXPECT_EQ(fav_numbers(result.dump(5)).at(1), rows_before[2]);

  // A scrolled list is where it was after a check.
  auto positions = [](const json& dump) {
    std::vector<std::pair<std::vector<std::string>, double>> out;
    for (const FavRow& row : fav_rows(dump))
      out.push_back({row.numbers, (*row.node)["y"].get<double>()});
    return out;
  };
  const auto scrolled = positions(result.dump(6));
  EXPECT_NE(scrolled.front().first, rows_before[1]);  // the drag scrolled it
  EXPECT_EQ(positions(result.dump(7)), scrolled);
  fs::remove_all(docs);
}

}  // namespace
