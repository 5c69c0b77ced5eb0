// The Result, Analysis and Hot Num. tabs as a player meets them: the built app run through the
// driver, offline on the seeds or on cache files the test writes, and against the local
// results server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/app_runner.hpp"
#include "tests/support/dump_query.hpp"
#include "tests/support/paths.hpp"
#include "tests/support/results_server.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::dump_named;
using testing_support::dump_scene_layer;
using testing_support::dump_texts;
using testing_support::ResultsServer;

// What the lists show of each game, in code order.
struct Game {
  // One name serves three uses: the seed's file name without ".json", the list node's name in a
  // dump, and the name of a cache file a test writes into the documents directory.
  const char* store;
  // The node name of the logo, used in tap commands and in dump lookups alike. It must match the
  // app's spelling letter for letter, "btn_supper66" included.
  const char* button;
  // Compared whole with the text on the banner, so the trailing comma of Oz Lotto's line counts.
  const char* schedule;
  // How many balls a row shows: fields no1 to no<main>, then supps1 to supps<supps>. Super 66 has
  // 5 here although its records can carry a no6, which then takes no part in the balls or the
  // total.
  int main, supps;
  // Empty for the games without supplementary balls. It is never compared there, since each of
  // their balls counts as a main one.
  const char* supps_image;
  // The distance from one row's draw number to the next row's. A value above 60 also tells the
  // Analysis test to expect the total above the mark instead of beside it.
  double row_height;
};
// The position is part of the data: index + 1 is the game's code, which select_games, the logo id
// check and the list of dumps in the Result test rely on. Tests also pick kGames[0] for Powerball
// and kGames[2] for Oz Lotto, so a reordering breaks them.
const Game kGames[] = {
    {"powerball_data_info", "btn_powerball", "Every Thursday", 6, 1, "images/blue_circle.png", 60},
    {"monwed_lotto_data_info", "btn_monwed", "Monday and Wednesday", 6, 2,
     "images/yellow_circle.png", 60},
    {"ozlotto_data_info", "btn_ozlotto", "Every Tuesday night,", 7, 2, "images/yellow_circle.png",
     60},
    {"sat_lotto_data_info", "btn_satlotto", "Saturday", 6, 2, "images/yellow_circle.png", 60},
    {"super66_data_info", "btn_supper66", "Result availiability on the Evening", 5, 0, "", 60},
    {"pool_data_info", "btn_pool", "Based on results of soccer matches", 6, 1,
     "images/blue_circle.png", 60},
    {"keno_data_info", "btn_keno", "Result availiability on the Evening", 20, 0, "", 150},
};

// What the tests expect on screen in one language. The strings are compared exactly, including
// spaces and the width of the colons.
struct Language {
  const char* tag;  // --language
  // Goes into the names of translated pictures, as in images/even_num_zh-Hant.png, and picks the
  // test's name suffix in language_name.
  const char* code;
  // Joined to the delivered draw number with nothing between them, giving "Draw Number:1141". The
  // date label is joined the same way.
  const char* number_label;
  const char* date_label;
  const char* total;
  const char* even_odd;
  const char* timenumbers;
};
const Language kEnglish{"en-AU",
                        "en",
                        "Draw Number:",
                        "Draw Date:",
                        "Total",
                        "Even/Odd",
                        "Numbers of Times : Red Text"};
const Language kTraditional{
    "zh-Hant-TW", "zh-Hant", "期 別:", "開獎日期:", "總和", "單／雙", "號碼攪出次數 :紅色字"};
// The number and date labels are the same strings as in Traditional; the total, the even/odd label
// and the header line differ.
const Language kSimplified{"zh-Hans-CN",         "zh-Hans", "期 別:", "開獎日期:", "总和", "单／双",
                           "号码搅出次数 ：色字"};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Language. Without it a failing parameter would be printed as raw bytes of the struct.
void PrintTo(const Language& lang, std::ostream* out) {
  *out << lang.tag;
}
// GoogleTest accepts only letters, digits and underscores in a parameter name, so a tag such as
// zh-Hant-TW cannot be used as it stands. A code other than "en" or "zh-Hant" falls through to
// "Simplified", so a fourth language needs its own branch or two tests would share a name.
std::string language_name(const ::testing::TestParamInfo<Language>& info) {
  const std::string code = info.param.code;
  return code == "en" ? "English" : code == "zh-Hant" ? "Traditional" : "Simplified";
}

// Binary mode keeps the bytes unchanged on each platform. A file that cannot be opened yields an
// empty string, which json::parse in the callers then rejects with an exception.
std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Parses the file again on each call and returns a fresh copy. Callers that keep pointers to its
// records, as with record_of, must hold the result in a variable first.
json seed(const Game& game) {
  return json::parse(
      read_bytes(testing_support::resource_dir() / (std::string(game.store) + ".json")));
}

// Replaces what the file held. The stream closes on return, so the bytes are written out before a
// test goes on to start the app.
void write_file(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary);
  out << bytes;
}

// A field of a record as the feed delivered it: a string as is, a number as its token.
std::string as_delivered(const json& value) {
  // dump() on a string would add quotation marks, hence the two cases. The string "07" stays "07"
  // with its zero, and the number 2 becomes "2".
  return value.is_string() ? value.get<std::string>() : value.dump();
}

// A node's rectangle with its origin at the top left and y growing downwards. The tests compare
// boxes of nodes from different depths directly, so they count on the dump giving positions in one
// common coordinate system.
struct Box {
  double x, y, w, h;
  double right() const { return x + w; }
  double bottom() const { return y + h; }
  double centre_x() const { return x + w / 2; }
  double centre_y() const { return y + h / 2; }
};
// The node must carry x, y, w and h: the const operator[] of the JSON library has a missing key as
// a broken precondition and does not supply a default.
Box box(const json& node) {
  return {node["x"].get<double>(), node["y"].get<double>(), node["w"].get<double>(),
          node["h"].get<double>()};
}
bool overlap(const Box& a, const Box& b) {
  // Boxes spanning 0 to 30 and 30 to 60 pass as separate, because 30 < 30 - 0.01 is false. They
  // have to share more than 0.01 on both axes to count.
  constexpr double e = 0.01;  // meeting edges do not overlap
  return a.x < b.right() - e && b.x < a.right() - e && a.y < b.bottom() - e && b.y < a.bottom() - e;
}

// Returns a reference into the dump, so the root has to outlive it. Use text_in or image_in where
// a node may be absent.
const json& one(const json& root, std::string_view name) {
  const auto all = dump_named(root, name);
  // A duplicate is as wrong as a missing node here. The function has to return a reference, which
  // rules out an ASSERT, so it throws and GoogleTest reports the exception as the test's failure.
  if (all.size() != 1)
    throw std::runtime_error(std::to_string(all.size()) + " nodes named " + std::string(name));
  return *all.front();
}
std::string text_in(const json& root, std::string_view name) {
  const auto all = dump_named(root, name);
  return all.empty() ? std::string("<none>") : all.front()->value("text", std::string("<none>"));
}
std::string image_in(const json& root, std::string_view name) {
  const auto all = dump_named(root, name);
  return all.empty() ? std::string("<none>") : all.front()->value("image", std::string("<none>"));
}

// The rows of a list in the order they stand, top first.
std::vector<const json*> rows_of(const json& list) {
  // Only rows inside the given list are searched, so other lists in the same layer do not mix in.
  // The dump's own order is not trusted to be the visual one, and the stable sort keeps it for
  // rows at equal y.
  auto rows = dump_named(list, "row");
  std::stable_sort(rows.begin(), rows.end(),
                   [](const json* a, const json* b) { return (*a)["y"] < (*b)["y"]; });
  return rows;
}

// The one list shown, and the store it is named after.
const json& shown_list(const json& dump) {
  // The seven lists share one place and differ in their visible flag, so the flag decides which
  // one counts. A node without the flag is taken as hidden. None or several visible lists throw.
  const auto lists = testing_support::dump_find(dump_scene_layer(dump), [](const json& n) {
    return n.value("type", "") == "tableview" && n.value("visible", false);
  });
  if (lists.size() != 1) throw std::runtime_error(std::to_string(lists.size()) + " lists shown");
  return *lists.front();
}

// The rows of the list a dump shows, top first, once it is known to be the game's list under
// the game's schedule line.
std::vector<const json*> game_rows(const json& dump, const Game& game) {
  // These are EXPECTs because ASSERT needs a function returning void. A wrong game is reported and
  // the rows are still returned, so the caller's later checks run as well.
  EXPECT_EQ(text_in(dump_scene_layer(dump), "lottery_text"), game.schedule);
  const json& list = shown_list(dump);
  EXPECT_EQ(list["name"], game.store);
  auto rows = rows_of(list);
  // Two rows are the least that lets the Result test measure the distance between neighbours, even
  // for Keno with its rows of 150.
  EXPECT_GE(rows.size(), 2u);
  return rows;
}

// The seed record a row shows, by its draw number.
const json* record_of(const json& rows_seed, const std::string& number_line, const Language& lang) {
  // Compares the whole label line and not a position, so it works for a row anywhere in the list.
  // The result points into the given records and is null if no draw has that number, which the
  // caller must check.
  for (const auto& record : rows_seed) {
    if (lang.number_label + as_delivered(record["draw_no"]) == number_line) return &record;
  }
  return nullptr;
}

// Works out the expected total independently of the app, main and supplementary numbers together:
// 3, 11, 19, 25, 30 and 34 with the supplementary 12 give 134. Conversion through text lets it
// read strings, JSON numbers and leading zeros alike.
long long oracle_total(const Game& game, const json& record) {
  long long total = 0;
  for (int k = 1; k <= game.main; ++k)
    total += std::stoll(as_delivered(record["no" + std::to_string(k)]));
  for (int k = 1; k <= game.supps; ++k)
    total += std::stoll(as_delivered(record["supps" + std::to_string(k)]));
  return total;
}

// The device is the same for each run, which matters because the scripts drag between absolute
// points such as 160,400 and 160,200. A test can add further arguments to the result, as the
// refresh test does to reach its server.
testing_support::AppRunOptions offline(const Language& lang, fs::path documents = {}) {
  testing_support::AppRunOptions options;
  options.args = {"--device", "iphone4", "--language", lang.tag};
  options.documents = std::move(documents);
  return options;
}

// Taps the logos of codes [first, last] in turn, with a dump after each.
std::string select_games(int first, int last) {
  // For code 2 this writes "tap name=btn_monwed", "wait 100" and "dump game2.json", each on its
  // own line. The tests read dumps back by their order in the script and not by file name, so an
  // extra dump shifts the indexes after it.
  std::string script;
  for (int code = first; code <= last; ++code)
    script += std::string("tap name=") + kGames[code - 1].button + "\nwait 100\ndump game" +
              std::to_string(code) + ".json\n";
  return script;
}

// Checks a row's draw against its seed record: the labels, then each ball's field, picture
// and number as delivered.
void expect_row_shows(const json& row, const Game& game, const json& record, const Language& lang) {
  EXPECT_EQ(text_in(row, "draw_number"), lang.number_label + as_delivered(record["draw_no"]));
  EXPECT_EQ(text_in(row, "draw_date"), lang.date_label + as_delivered(record["draw_date"]));
  const auto balls = dump_named(row, "ball");
  // Stops this helper before the loop pairs balls with the wrong fields. It ends only the helper,
  // so the calling test goes on with its next check.
  ASSERT_EQ(balls.size(), static_cast<size_t>(game.main + game.supps));
  for (size_t k = 0; k < balls.size(); ++k) {
    const json& ball = *balls[k];
    const bool main = k < static_cast<size_t>(game.main);
    // k counts from 0 over both kinds of ball. With 6 main numbers, k = 0 gives no1, k = 5 gives
    // no6, k = 6 gives supps1 and k = 7 gives supps2.
    const std::string field =
        main ? "no" + std::to_string(k + 1) : "supps" + std::to_string(k - game.main + 1);
    EXPECT_EQ(ball["type"], "group");
    EXPECT_EQ(ball.value("id", ""), field);
    EXPECT_EQ(testing_support::dump_image_in(ball),
              main ? "images/circle_yellow.png" : game.supps_image);
    EXPECT_EQ(text_in(ball, "ball_number"), as_delivered(record[field]));
  }
}

class ResultTab : public ::testing::TestWithParam<Language> {};

TEST_P(ResultTab, ListsEachGamesDrawsBehindItsLogoAndKeepsEachListWhereItWasLeft) {
  const Language& lang = GetParam();
  // Dumps: 0 Last Draw, 1 Result, 2 a press on Keno's logo, 3 its release, 4 to 8 codes 2 to
  // 6, 9 Oz scrolled, 10 Oz after Keno, 11 after another tab.
  std::string script = "wait 3100\ndump home.json\ntap name=tab#2\nwait 100\ndump result.json\n";
  script += "press name=btn_keno\ndump pressed.json\nrelease name=btn_keno\nwait 100\n";
  script += "dump game7.json\n" + select_games(2, 6);
  script +=
      "tap name=btn_ozlotto\nwait 100\ndrag 160,400 160,200 300\nwait 2000\ndump oz.json\n"
      "tap name=btn_keno\nwait 100\ntap name=btn_ozlotto\nwait 100\ndump oz_again.json\n"
      "tap name=tab#1\nwait 100\ntap name=tab#2\nwait 100\ndump back.json\nquit\n";
  auto run = testing_support::run_lumbora(script, offline(lang));
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  const json& home = run.dump(0);
  const json& opened = run.dump(1);
  ASSERT_EQ(opened["scene"], "scr_drawhistory");
  const double W = opened["display"]["W"], H = opened["display"]["H"];

  // Seven lists at one place under the schedule banner, down to the tab bar; Powerball's shown.
  const json& layer = dump_scene_layer(opened);
  const Box banner = box(one(layer, "schedule_banner"));
  EXPECT_EQ(image_in(layer, "schedule_banner"), "button/banner_black.png");
  for (const Game& game : kGames) {
    SCOPED_TRACE(game.store);
    const json& list = one(layer, game.store);
    EXPECT_EQ(list["type"], "tableview");
    EXPECT_EQ(list["visible"], std::string(game.store) == "powerball_data_info");
    const Box b = box(list);
    EXPECT_DOUBLE_EQ(b.x, 0);
    EXPECT_DOUBLE_EQ(b.w, W);
    EXPECT_DOUBLE_EQ(b.y, banner.bottom());
    EXPECT_DOUBLE_EQ(b.bottom(), H - 50);
  }
  // The logos in code order, the highlight behind Powerball's, the line centred in English.
  double last_x = -1;
  for (size_t i = 0; i < std::size(kGames); ++i) {
    const json& button = one(layer, kGames[i].button);
    EXPECT_EQ(button.value("id", ""), std::to_string(i + 1));
    EXPECT_GT(box(button).x, last_x);
    last_x = box(button).x;
  }
  auto highlight_on = [](const json& dump, const char* button) {
    const Box h = box(one(dump_scene_layer(dump), "button_status"));
    const Box b = box(one(dump_scene_layer(dump), button));
    return std::abs(h.centre_x() - b.centre_x()) < 0.01 &&
           std::abs(h.centre_y() - b.centre_y()) < 0.01;
  };
  EXPECT_TRUE(highlight_on(opened, "btn_powerball"));
  EXPECT_EQ(text_in(layer, "lottery_text"), "Every Thursday");
  EXPECT_NEAR(box(one(layer, "lottery_text")).centre_x(), banner.centre_x(), 0.01);
  EXPECT_NEAR(box(one(layer, "lottery_text")).centre_y(), banner.centre_y(), 0.01);

  // The first row is the draw the Last Draw tab shows for Powerball.
  const json* panel = nullptr;
  for (const json* p : dump_named(dump_scene_layer(home), "panel"))
    if (p->value("id", "") == "1") panel = p;
  ASSERT_NE(panel, nullptr);
  const json& first_row = *rows_of(shown_list(opened)).at(0);
  EXPECT_EQ(text_in(first_row, "draw_number"), text_in(*panel, "draw_number"));
  EXPECT_EQ(dump_texts(dump_named(first_row, "ball_number")),
            dump_texts(dump_named(*panel, "ball_number")));

  // A press alone selects nothing; the release does.
  EXPECT_EQ(shown_list(run.dump(2))["name"], "powerball_data_info");
  EXPECT_TRUE(highlight_on(run.dump(2), "btn_powerball"));

  // Each game: its line, its list from the newest draw down, its balls, its row height.
  const size_t dump_of_game[] = {1, 4, 5, 6, 7, 8, 3};
  for (size_t i = 0; i < std::size(kGames); ++i) {
    const Game& game = kGames[i];
    SCOPED_TRACE(game.store);
    const json& dump = run.dump(dump_of_game[i]);
    EXPECT_TRUE(highlight_on(dump, game.button));
    const json records = seed(game);
    const auto rows = game_rows(dump, game);
    for (size_t r = 0; r < rows.size(); ++r) {
      SCOPED_TRACE(r);
      expect_row_shows(*rows[r], game, records.at(r), lang);
      if (r > 0) {
        EXPECT_DOUBLE_EQ(
            box(one(*rows[r], "draw_number")).y - box(one(*rows[r - 1], "draw_number")).y,
            game.row_height);
      }
      for (const json* ball : dump_named(*rows[r], "ball")) {
        EXPECT_GE(box(*ball).y, box(one(*rows[r], "draw_number")).bottom());
        EXPECT_LE(box(*ball).right(), W);
      }
    }
  }
  // Keno: four lines of five, no1 at the top left and no20 at the bottom right.
  const auto keno_balls = dump_named(*rows_of(shown_list(run.dump(3))).at(0), "ball");
  ASSERT_EQ(keno_balls.size(), 20u);
  std::map<double, int> lines;
  double left = 1e9, right = -1, top = 1e9, bottom = -1;
  for (const json* ball : keno_balls) {
    const Box b = box(*ball);
    ++lines[b.y];
    left = std::min(left, b.x), right = std::max(right, b.x);
    top = std::min(top, b.y), bottom = std::max(bottom, b.y);
  }
  EXPECT_EQ(lines.size(), 4u);
  for (auto [y, count] : lines) EXPECT_EQ(count, 5) << y;
  EXPECT_EQ(box(*keno_balls.front()).x, left);
  EXPECT_EQ(box(*keno_balls.front()).y, top);
  EXPECT_EQ(box(*keno_balls.back()).x, right);
  EXPECT_EQ(box(*keno_balls.back()).y, bottom);
  // The lines are spread across the row, from under the draw number's left end to under the
  // date's right end, rather than leaving most of the row empty at the right.
  const json& keno_row = *rows_of(shown_list(run.dump(3))).at(0);
  EXPECT_NEAR(left, box(one(keno_row, "draw_number")).x, 0.01);
  EXPECT_NEAR(box(*keno_balls.back()).right(), box(one(keno_row, "draw_date")).right(), 0.01);

  // Oz scrolled, Keno shown, Oz again: where it was left, and not at its top.
  auto placed = [](const json& dump) {
    std::vector<std::pair<std::string, double>> out;
    for (const json* row : rows_of(shown_list(dump)))
      out.emplace_back(text_in(*row, "draw_number"), (*row)["y"].get<double>());
    return out;
  };
  const auto scrolled = placed(run.dump(9));
  EXPECT_EQ(shown_list(run.dump(9))["name"], "ozlotto_data_info");
  EXPECT_EQ(placed(run.dump(10)), scrolled);
  const std::string oz_top = lang.number_label + as_delivered(seed(kGames[2])[0]["draw_no"]);
  ASSERT_FALSE(scrolled.empty());
  EXPECT_NE(scrolled.front().first, oz_top);

  // Left and come back: built anew, on Powerball at its top.
  const json& back = run.dump(11);
  EXPECT_EQ(shown_list(back)["name"], "powerball_data_info");
  EXPECT_TRUE(highlight_on(back, "btn_powerball"));
  EXPECT_EQ(text_in(dump_scene_layer(back), "lottery_text"), "Every Thursday");
  const json& back_first = *rows_of(shown_list(back)).at(0);
  EXPECT_EQ(text_in(back_first, "draw_number"),
            lang.number_label + as_delivered(seed(kGames[0])[0]["draw_no"]));
  EXPECT_DOUBLE_EQ(box(one(back_first, "draw_number")).y, box(shown_list(back)).y + 3);
}

// The checks in this test use just the number and date labels, and those are identical in
// Traditional and Simplified.
INSTANTIATE_TEST_SUITE_P(Languages, ResultTab, ::testing::Values(kEnglish, kTraditional),
                         language_name);

class AnalysisTab : public ::testing::TestWithParam<Language> {};

TEST_P(AnalysisTab, EveryRowShowsItsTotalAndMarkInColumnsClearOfItsBalls) {
  const Language& lang = GetParam();
  std::string script = "wait 3100\ntap name=tab#4\nwait 100\ndump game1.json\n";
  script += select_games(2, 7) + "quit\n";
  auto run = testing_support::run_lumbora(script, offline(lang));
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  const double W = run.dump(0)["display"]["W"];
  const std::string even_image = std::string("images/even_num_") + lang.code + ".png";
  const std::string odd_image = std::string("images/odd_num_") + lang.code + ".png";

  size_t rows_seen = 0;
  for (size_t i = 0; i < std::size(kGames); ++i) {
    const Game& game = kGames[i];
    SCOPED_TRACE(game.store);
    const json& dump = run.dump(i);
    EXPECT_EQ(dump["scene"], "scr_result_analyst");
    const json records = seed(game);
    const auto rows = game_rows(dump, game);
    for (size_t r = 0; r < rows.size(); ++r) {
      SCOPED_TRACE(r);
      const json& row = *rows[r];
      const json* record = record_of(records, text_in(row, "draw_number"), lang);
      ASSERT_NE(record, nullptr);
      expect_row_shows(row, game, *record, lang);
      const long long total = oracle_total(game, *record);
      EXPECT_EQ(text_in(row, "sum_total"), std::to_string(total));
      EXPECT_EQ(image_in(row, "even_odd"), total % 2 == 0 ? even_image : odd_image);
      EXPECT_EQ(text_in(row, "total_label"), lang.total);
      EXPECT_EQ(text_in(row, "even_odd_label"), lang.even_odd);

      // Nothing a row shows overlaps anything else it shows, and all of it lies in the row.
      std::vector<std::pair<std::string, Box>> parts;
      for (const char* name :
           {"draw_number", "draw_date", "total_label", "sum_total", "even_odd_label", "even_odd"})
        parts.emplace_back(name, box(one(row, name)));
      const auto balls = dump_named(row, "ball");
      for (const json* ball : balls) parts.emplace_back(ball->value("id", ""), box(*ball));
      for (size_t a = 0; a < parts.size(); ++a) {
        EXPECT_GE(parts[a].second.x, 0) << parts[a].first;
        EXPECT_LE(parts[a].second.right(), W) << parts[a].first;
        for (size_t b = a + 1; b < parts.size(); ++b)
          EXPECT_FALSE(overlap(parts[a].second, parts[b].second))
              << parts[a].first << " and " << parts[b].first;
      }
      // Every game's balls at one size, large enough to read, with 12-point numbers; the
      // headings stand clear below the draw date.
      for (const json* ball : balls) {
        EXPECT_EQ(box(*ball).w, 26) << ball->value("id", "");
        EXPECT_EQ(one(*ball, "ball_number")["size"], 12) << ball->value("id", "");
      }
      EXPECT_GE(box(one(row, "total_label")).y, box(one(row, "draw_date")).bottom() + 1);
      EXPECT_GE(box(one(row, "even_odd_label")).y, box(one(row, "draw_date")).bottom() + 1);
      // The columns stand right of the balls: total, then mark; Keno's one above the other.
      double balls_right = 0;
      for (const json* ball : balls) balls_right = std::max(balls_right, box(*ball).right());
      const Box total_box = box(one(row, "sum_total")), mark = box(one(row, "even_odd"));
      const Box total_label = box(one(row, "total_label"));
      const Box mark_label = box(one(row, "even_odd_label"));
      EXPECT_GT(std::min({total_box.x, mark.x, total_label.x, mark_label.x}), balls_right);
      EXPECT_LT(total_label.bottom(), total_box.bottom());
      EXPECT_LT(mark_label.bottom(), mark.bottom());
      if (game.row_height > 60) {
        EXPECT_LE(total_box.bottom(), mark_label.y);
        EXPECT_GT(total_box.h, total_label.h);  // the total in larger type
      } else {
        EXPECT_LE(total_box.right(), mark.x);
      }
      ++rows_seen;
    }
  }
  EXPECT_GT(rows_seen, 7u * 2);
}

INSTANTIATE_TEST_SUITE_P(Languages, AnalysisTab,
                         ::testing::Values(kEnglish, kTraditional, kSimplified), language_name);

// The hot-number sections in the order they stand, each a pair of rows of ten slots.
struct HotSection {
  const json* node;
  std::vector<const json*> cold, hot;  // slots 1 to 10
};
std::vector<HotSection> hot_sections(const json& dump) {
  std::vector<HotSection> out;
  // Returned in this order, Powerball first. The hot-number test pairs the sections by index with
  // its logos, sizes and seeds.
  for (const char* store : {"hot_powerball", "hot_monwed"}) {
    const auto found = dump_named(dump_scene_layer(dump), store);
    if (found.size() != 1) throw std::runtime_error(std::string("no section ") + store);
    HotSection section{found.front(), {}, {}};
    // Slots have the same name in both panels, so each panel is searched on its own to keep cold
    // and hot apart.
    section.cold = dump_named(one(*found.front(), "cold_panel"), "slot");
    section.hot = dump_named(one(*found.front(), "hot_panel"), "slot");
    out.push_back(section);
  }
  return out;
}

// What a slot shows: its number and its count, or nothing.
std::pair<std::string, std::string> slot_shows(const json& slot) {
  // An empty slot is still a node but has no children. It reads as a pair of empty strings, which
  // the tests can compare with a default-made pair.
  if (slot["children"].empty()) return {};
  // The ball and the badge each hold a text node named "ball_number", so the search has to start
  // inside the one or the other.
  return {text_in(one(slot, "ball"), "ball_number"), text_in(one(slot, "badge"), "ball_number")};
}
// The record's side of the comparison with slot_shows: "numbers" belongs on the ball and "total"
// on the badge.
std::pair<std::string, std::string> record_shows(const json& record) {
  return {as_delivered(record["numbers"]), as_delivered(record["total"])};
}

class HotNumbersTab : public ::testing::TestWithParam<Language> {};

TEST_P(HotNumbersTab, ShowsHotAndColdNumbersOfTwoGamesUnderAFixedHeader) {
  const Language& lang = GetParam();
  auto run = testing_support::run_lumbora(
      "wait 3100\ntap name=tab#6\nwait 100\ndump hot.json\n"
      "drag 160,400 160,200 300\nwait 2000\ndump scrolled.json\n"
      "tap name=tab#2\nwait 100\ntap name=tab#6\nwait 100\ndump again.json\nquit\n",
      offline(lang));
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  const json& dump = run.dump(0);
  ASSERT_EQ(dump["scene"], "scr_hot_number");
  const double W = dump["display"]["W"];
  const json& layer = dump_scene_layer(dump);
  EXPECT_EQ(one(layer, "background")["type"], "rect");

  const auto sections = hot_sections(dump);
  const char* logos[] = {"logo/powerball.png", "logo/monwedlotto.png"};
  // Just the width and height matter here; the zeros for the position are never read.
  const Box logo_sizes[] = {{0, 0, 120, 60}, {0, 0, 60, 40}};
  const json seeds[] = {
      json::parse(read_bytes(testing_support::resource_dir() / "hot_powerball.json")),
      json::parse(read_bytes(testing_support::resource_dir() / "hot_monwed.json"))};
  // Carried over from one section to the next, so the second logo has to start below the last
  // panel of the first section.
  double last_bottom = 0;
  for (size_t s = 0; s < sections.size(); ++s) {
    SCOPED_TRACE(logos[s]);
    const HotSection& section = sections[s];
    const json& logo = one(*section.node, "logo");
    EXPECT_EQ(logo["image"], logos[s]);
    EXPECT_DOUBLE_EQ(box(logo).w, logo_sizes[s].w);
    EXPECT_DOUBLE_EQ(box(logo).h, logo_sizes[s].h);
    EXPECT_NEAR(box(logo).centre_x(), W / 2, 0.01);
    EXPECT_GT(box(logo).y, last_bottom);  // Powerball first, then Monday & Wednesday

    // The cold caption over the cold row, then the hot caption over the hot row.
    double above = box(logo).bottom();
    for (const char* panel : {"cold_panel", "hot_panel"}) {
      const json& row = one(*section.node, panel);
      const json& caption = one(row, "caption");
      const std::string start =
          std::string(panel) == "cold_panel" ? "images/txt_cold_num_" : "images/txt_hot_num_";
      EXPECT_EQ(caption["image"], start + lang.code + ".png");
      EXPECT_DOUBLE_EQ(box(caption).w, 100);
      EXPECT_DOUBLE_EQ(box(caption).h, 25);
      EXPECT_NEAR(box(caption).centre_x(), W / 2, 0.01);
      EXPECT_GE(box(caption).y, above);
      const Box frame = box(one(row, "panel_frame"));
      EXPECT_EQ(one(row, "panel_frame")["type"], "roundedrect");
      EXPECT_GE(frame.y, box(caption).bottom());
      above = frame.bottom();
      last_bottom = frame.bottom();
    }

    // Hot: records 1 to 10; cold: records n-1 down to n-10. Every slot a ball with its badge
    // at its upper left, inside the panel, 31 units from the next.
    const json& records = seeds[s];
    const size_t n = records.size();
    // Cold slot 10 reads index n - 11. With fewer records that unsigned subtraction would wrap
    // round to a huge index.
    ASSERT_GE(n, 11u);
    for (const auto* row : {&section.hot, &section.cold}) {
      ASSERT_EQ(row->size(), 10u);
      const bool hot = row == &section.hot;
      const Box frame =
          box(one(*dump_named(*section.node, hot ? "hot_panel" : "cold_panel")[0], "panel_frame"));
      for (size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE((hot ? "hot slot " : "cold slot ") + std::to_string(i + 1));
        const json& slot = *(*row)[i];
        EXPECT_EQ(slot.value("id", ""), std::to_string(i + 1));
        // Indexes count from 0, so the last record is left out of the cold row. With 45 records,
        // cold slot 1 reads index 43, the 44th record, and slot 10 reads index 34, the 35th.
        EXPECT_EQ(slot_shows(slot), record_shows(records[hot ? i : n - 2 - i]));
        const Box ball = box(one(slot, "ball")), badge = box(one(slot, "badge"));
        EXPECT_EQ(testing_support::dump_image_in(one(slot, "ball")), "images/circle_yellow.png");
        EXPECT_EQ(testing_support::dump_image_in(one(slot, "badge")), "images/red.png");
        EXPECT_DOUBLE_EQ(ball.w, 30);
        EXPECT_DOUBLE_EQ(badge.w, 20);
        EXPECT_LT(badge.x, ball.x);
        EXPECT_LT(badge.y, ball.y);
        EXPECT_TRUE(overlap(badge, ball));
        EXPECT_GE(badge.x, frame.x);
        EXPECT_GE(badge.y, frame.y);
        EXPECT_LE(ball.right(), frame.right());
        EXPECT_LE(ball.bottom(), frame.bottom());
        if (i > 0) {
          // Balls are 30 wide, so a step of 31 leaves a gap of 1 between neighbours.
          EXPECT_DOUBLE_EQ(ball.x - box(one(*(*row)[i - 1], "ball")).x, 31);
        }
      }
    }
  }

  // The header strip and its red-text line stay put while the column scrolls under them.
  const json& scrolled = run.dump(1);
  EXPECT_EQ(text_in(layer, "timenumbers"), lang.timenumbers);
  for (const char* name : {"header_strip", "timenumbers"}) {
    const Box before = box(one(layer, name)), after = box(one(dump_scene_layer(scrolled), name));
    EXPECT_DOUBLE_EQ(after.y, before.y) << name;
    EXPECT_DOUBLE_EQ(after.x, before.x) << name;
  }
  EXPECT_EQ(image_in(layer, "header_strip"), "images/panel.png");
  EXPECT_GE(box(one(layer, "header_strip")).y, 50);  // below the advertising banner
  const double logo_top = box(one(*sections[0].node, "logo")).y;
  EXPECT_GE(logo_top, box(one(layer, "header_strip")).bottom());  // at rest nothing is under it
  // The logo must have moved up, which shows that the column did scroll. Without this, the header
  // checks above would pass on a screen where the drag did nothing.
  EXPECT_LT(box(one(*hot_sections(scrolled)[0].node, "logo")).y, logo_top);

  // Another visit shows the same numbers in the same slots.
  const auto again = hot_sections(run.dump(2));
  for (size_t s = 0; s < sections.size(); ++s) {
    for (size_t i = 0; i < 10; ++i) {
      EXPECT_EQ(slot_shows(*again[s].hot[i]), slot_shows(*sections[s].hot[i]));
      EXPECT_EQ(slot_shows(*again[s].cold[i]), slot_shows(*sections[s].cold[i]));
      EXPECT_DOUBLE_EQ((*again[s].hot[i])["x"], (*sections[s].hot[i])["x"]);
      EXPECT_DOUBLE_EQ((*again[s].cold[i])["y"], (*sections[s].cold[i])["y"]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, HotNumbersTab,
                         ::testing::Values(kEnglish, kTraditional, kSimplified), language_name);

// The test writes its own cache files under the store names and hands their directory to the app,
// so the expected totals and slots are fixed by the values below and not by the seeds.
TEST(HistoryTabs, KnownDrawsTotalAndShortHotStoresLeaveTheirSlotsEmpty) {
  const fs::path documents = testing_support::make_temp_dir("history-known");
  // Numbers as strings, as JSON numbers, and with a leading zero.
  write_file(documents / "powerball_data_info.json",
             R"([{"draw_no":"1141","draw_date":"2018-03-29","no1":"3","no2":"11","no3":"19",)"
             R"("no4":"25","no5":"30","no6":"34","supps1":"12"},)"
             R"({"draw_no":1140,"draw_date":"2018-03-22","no1":"07","no2":2,"no3":"3",)"
             R"("no4":"4","no5":"5","no6":"6","supps1":1}])");
  // Both records carry a no6 that must not count: the first totals 15 and not 21, the second 0 and
  // not 7. With it, the second row's mark would turn from even to odd.
  write_file(documents / "super66_data_info.json",
             R"([{"draw_no":"3839","draw_date":"2018-03-31","no1":"1","no2":"2","no3":"3",)"
             R"("no4":"4","no5":"5","no6":"6"},)"
             R"({"draw_no":"3838","draw_date":"2018-03-24","no1":"0","no2":"0","no3":"0",)"
             R"("no4":"0","no5":"0","no6":"7"}])");
  // The count follows from the record's position, 90 - i in the long store and 30 - i in the short
  // one, so a slot that took the wrong record shows a wrong count too. The short store's numbers
  // are 7, 14, 21, 28 and 35.
  json hot45 = json::array(), hot5 = json::array();
  for (int i = 1; i <= 45; ++i)
    hot45.push_back(
        {{"numbers", i == 1 ? "0" : std::to_string(i)}, {"total", std::to_string(90 - i)}});
  for (int i = 1; i <= 5; ++i)
    hot5.push_back({{"numbers", std::to_string(i * 7)}, {"total", std::to_string(30 - i)}});
  write_file(documents / "hot_powerball.json", hot45.dump());
  write_file(documents / "hot_monwed.json", hot5.dump());

  auto run = testing_support::run_lumbora(
      "wait 3100\ntap name=tab#4\nwait 100\ndump powerball.json\ntap name=btn_supper66\n"
      "wait 100\ndump super66.json\ntap name=tab#2\nwait 100\ntap name=btn_supper66\n"
      "wait 100\ndump result.json\ntap name=tab#6\nwait 100\ndump hot.json\nquit\n",
      offline(kEnglish, documents));
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;

  auto totals = [](const json& dump) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const json* row : rows_of(shown_list(dump)))
      out.emplace_back(text_in(*row, "sum_total"), image_in(*row, "even_odd"));
    return out;
  };
  using Totals = std::vector<std::pair<std::string, std::string>>;
  // 3 + 11 + 19 + 25 + 30 + 34 + 12 = 134, and 7 + 2 + 3 + 4 + 5 + 6 + 1 = 28. The second sum
  // mixes strings and JSON numbers.
  EXPECT_EQ(totals(run.dump(0)),
            (Totals{{"134", "images/even_num_en.png"}, {"28", "images/even_num_en.png"}}));
  // The total treats "07" as 7, but the ball keeps the text as delivered, zero included.
  EXPECT_EQ(dump_texts(dump_named(*rows_of(shown_list(run.dump(0)))[1], "ball_number")),
            (std::vector<std::string>{"07", "2", "3", "4", "5", "6", "1"}));
  EXPECT_EQ(totals(run.dump(1)),
            (Totals{{"15", "images/odd_num_en.png"}, {"0", "images/even_num_en.png"}}));
  // The Result tab shows Super 66's first five digits only.
  EXPECT_EQ(dump_texts(dump_named(*rows_of(shown_list(run.dump(2)))[0], "ball_number")),
            (std::vector<std::string>{"1", "2", "3", "4", "5"}));

  const auto sections = hot_sections(run.dump(3));
  std::vector<std::pair<std::string, std::string>> hot, cold;
  for (const json* slot : sections[0].hot) hot.push_back(slot_shows(*slot));
  for (const json* slot : sections[0].cold) cold.push_back(slot_shows(*slot));
  using Slots = std::vector<std::pair<std::string, std::string>>;
  // The inner braces make one empty pair, so the vector starts with one element and not with none.
  Slots expected_hot = {{}};  // record 1 is the number 0: an empty slot keeps its place
  for (int i = 2; i <= 10; ++i) expected_hot.push_back({std::to_string(i), std::to_string(90 - i)});
  Slots expected_cold;
  // Record 45 is the last and is skipped, so cold slot 1 shows 44 with the count 46 and slot 10
  // shows 35 with the count 55.
  for (int i = 44; i >= 35; --i)
    expected_cold.push_back({std::to_string(i), std::to_string(90 - i)});
  EXPECT_EQ(hot, expected_hot);
  EXPECT_EQ(cold, expected_cold);

  // Five records: hot slots 1 to 5, cold slots 1 to 4 (records 4 down to 1), the rest empty.
  hot.clear(), cold.clear();
  for (const json* slot : sections[1].hot) hot.push_back(slot_shows(*slot));
  for (const json* slot : sections[1].cold) cold.push_back(slot_shows(*slot));
  Slots five_hot, five_cold;
  for (int i = 1; i <= 10; ++i)
    five_hot.push_back(i <= 5 ? std::pair{std::to_string(i * 7), std::to_string(30 - i)}
                              : std::pair<std::string, std::string>{});
  // Slot i takes record 5 - i, whose count is 30 - (5 - i) = 25 + i. Slot 1 shows 28 with 26 and
  // slot 4 shows 7 with 29. The fifth record is left out, as in the long store.
  for (int i = 1; i <= 10; ++i)
    five_cold.push_back(i <= 4 ? std::pair{std::to_string((5 - i) * 7), std::to_string(25 + i)}
                               : std::pair<std::string, std::string>{});
  EXPECT_EQ(hot, five_hot);
  EXPECT_EQ(cold, five_cold);
  fs::remove_all(documents);
}

TEST(ResultTab, ARefreshAnsweringAShorterListLeavesTheRowsPastItsEndEmpty) {
  // The server answers Oz Lotto with three draws, late, while the Result tab shows its list of
  // the seeded draws.
  const fs::path data = testing_support::make_temp_dir("history-short");
  fs::copy(ResultsServer::default_data_dir(), data, fs::copy_options::recursive);
  const json served = json::parse(read_bytes(data / "ozlotto_data_info.json"));
  const json three(served.begin(), served.begin() + 3);
  write_file(data / "ozlotto_data_info.json", three.dump());
  ResultsServer::Options options;
  options.data = data;
  // Held until the list of the seeded draws has been dumped.
  const std::string oz = "/lumbora/data/aus_draw_result_by_type.php?&draw_type=3";
  options.faults = {"--hold", oz};
  ResultsServer server(options);

  testing_support::AppRunOptions run_options = offline(kEnglish);
  run_options.args.insert(run_options.args.end(), {"--feed-base", server.base_url(), "--ca-file",
                                                   ResultsServer::ca_file().string()});
  auto app = testing_support::start_lumbora(
      "wait 3100\ntap name=tab#2\nwait 100\ntap name=btn_ozlotto\nwait 100\ndump before.json\n"
      "settle 10000\nwait 100\ndump after.json\n"
      "drag 160,400 160,130 300\nwait 2000\ndump down.json\n"
      "drag 160,130 160,450 100\nwait 2000\ndrag 160,130 160,450 100\nwait 2000\n"
      "dump top.json\nquit\n",
      run_options);
  EXPECT_TRUE(app.wait_for_dump(0));
  server.release(oz);
  auto run = app.finish();
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  fs::remove_all(data);

  auto numbers = [](const json& dump) {
    std::vector<std::string> out;
    for (const json* row : rows_of(shown_list(dump))) out.push_back(text_in(*row, "draw_number"));
    return out;
  };
  const json seeded = seed(kGames[2]);
  const auto before = numbers(run.dump(0));
  ASSERT_GE(before.size(), 4u);
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(before[i], "Draw Number:" + as_delivered(seeded[i]["draw_no"]));
  EXPECT_EQ(numbers(run.dump(1)), before);  // rows drawn before the answer keep what they show

  // Scrolled past the third row: the rows built since the answer have no record to show.
  const auto down = rows_of(shown_list(run.dump(2)));
  ASSERT_FALSE(down.empty());
  for (const json* row : down) EXPECT_TRUE((*row)["children"].empty());

  // Back at the top: the three new draws, then empty rows where the seeded ones were.
  const auto top = numbers(run.dump(3));
  ASSERT_EQ(top.size(), before.size());
  for (size_t i = 0; i < top.size(); ++i)
    EXPECT_EQ(top[i], i < 3 ? "Draw Number:" + as_delivered(three[i]["draw_no"]) : "<none>") << i;
  bool logged = false;
  for (const auto& line : run.dump(3)["log"])
    logged = logged || line.get<std::string>() == "ozlotto_data_info:3";
  EXPECT_TRUE(logged);
}

// A game whose store holds no draw (its cache and its seed both unreadable) says so in its
// Result and Analysis lists and in its check list, in the current language; the other games'
// lists say nothing of the kind.
TEST(HistoryTabs, AListWithNoDrawsSaysSoInTheLanguage) {
  const fs::path resources =
      fs::temp_directory_path() / ("lumbora-no-keno-" + std::to_string(::getpid()));
  fs::remove_all(resources);
  fs::copy(testing_support::resource_dir(), resources, fs::copy_options::recursive);
  std::ofstream(resources / "keno_data_info.json") << "[]";
  const auto shown_notes = [](const json& layer) {
    std::vector<std::string> out;
    for (const json* n : testing_support::dump_named(layer, "empty_message"))
      if ((*n)["visible"].get<bool>()) out.push_back((*n)["text"].get<std::string>());
    return out;
  };
  for (const auto& [language, note] :
       {std::pair{"en-AU", "No draws to show."}, std::pair{"zh-Hant-TW", "沒有開獎結果。"},
        std::pair{"zh-Hans-CN", "没有开奖结果。"}}) {
    SCOPED_TRACE(language);
    testing_support::AppRunOptions options;
    options.add_resources = false;
    options.args = {"--resources", resources.string(), "--language", language, "--seed", "1"};
    auto run = testing_support::run_lumbora(
        "wait 3100\ntap name=tab#2\nwait 100\ndump powerball.json\ntap name=btn_keno\n"
        "wait 100\ndump keno.json\ntap name=tab#4\nwait 100\ntap name=btn_keno\nwait 100\n"
        "dump analysis.json\ntap name=tab#3\nwait 100\ntap name=btn_keno\nwait 100\n"
        "tap name=btn_lucky\nwait 1000\ntap name=btn_check\nwait 300\ndump list.json\nquit\n",
        options);
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    using V = std::vector<std::string>;
    EXPECT_EQ(shown_notes(testing_support::dump_scene_layer(run.dump(0))), V{});
    EXPECT_EQ(shown_notes(testing_support::dump_scene_layer(run.dump(1))), V{note});
    EXPECT_EQ(shown_notes(testing_support::dump_scene_layer(run.dump(2))), V{note});
    ASSERT_EQ(run.dump(3)["overlay"], "check_keno_draw");
    EXPECT_EQ(shown_notes(testing_support::dump_overlay_layer(run.dump(3))), V{note});
  }
  fs::remove_all(resources);
}

}  // namespace
