// The seed cache files shipped with the app fit the catalogue: shapes, ranges, order.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "data/catalogue.hpp"
#include "data/records.hpp"
#include "tests/data/temp_dir.hpp"
#include "tests/support/paths.hpp"

namespace {

using nlohmann::json;
using namespace std::chrono;

// One row per game: the limits its seed files must keep. The tests look up the catalogue entry
// with the same code for file names and field counts, so a row holds only what they check against.
// Both ends of each range are allowed values.
struct Shape {
  int code;
  int lo, hi;               // main numbers (Super 66: digits)
  // Read only for as many supplementaries as the catalogue gives the game, so 0, 0 serves where
  // there are none.
  int supp_lo, supp_hi;     // supplementaries
  std::set<unsigned> days;  // weekdays of the draws (0 Sunday); empty: any day
  // The draws are a lower bound, the divisions an exact count that is not looked at for a game
  // without prizes.
  size_t min_draws, divisions;
};

// The second row, for example, reads: code 2, main numbers and supplementaries from 1 to 45, draws
// on Mondays and Wednesdays, at least 100 draws, 6 prize divisions.
const Shape kShapes[] = {
    {1, 1, 40, 1, 20, {4}, 100, 8}, {2, 1, 45, 1, 45, {1, 3}, 100, 6},
    {3, 1, 45, 1, 45, {2}, 100, 7}, {4, 1, 45, 1, 45, {6}, 100, 6},
    {5, 0, 9, 0, 0, {6}, 100, 5},   {6, 1, 38, 1, 38, {6}, 100, 5},
    {7, 1, 80, 0, 0, {}, 200, 0},
};

// Parsing does not throw: damaged text gives a discarded value and an unreadable file a null one.
// Neither is an array, so a caller's is_array() check stops its test there.
json load(std::string_view file, const std::filesystem::path& dir = data_tests::seed_dir()) {
  auto bytes = data_tests::slurp(dir / file);
  EXPECT_TRUE(bytes) << file;
  return bytes ? json::parse(*bytes, nullptr, false) : json();
}

// The data set the local results server answers with by default (the generator's --newer run).
std::filesystem::path server_data_dir() {
  return testing_support::binary_dir() / "tools" / "results_server" / "data";
}

// "1,071,795.72" in cents.
int64_t cents(const json& v) {
  std::string s = v.is_string() ? v.get<std::string>() : "";
  std::erase(s, ',');
  const size_t dot = s.find('.');
  // Exactly two digits must follow the point: "1071795.72" has its point at 7 and 10 characters,
  // and gives 1071795 * 100 + 72 = 107179572. EXPECT_TRUE only records a failure and goes on,
  // hence the same test again before the string is cut.
  EXPECT_TRUE(dot != std::string::npos && dot + 3 == s.size()) << v;
  if (dot == std::string::npos || dot + 3 != s.size()) return -1;
  return std::stoll(s.substr(0, dot)) * 100 + std::stoll(s.substr(dot + 1));
}

// A JSON string of decimal digits, as the results server sends numbers.
int digits(const json& v) {
  EXPECT_TRUE(v.is_string()) << v;
  if (!v.is_string()) return -1;
  const std::string s = v.get<std::string>();
  EXPECT_FALSE(s.empty());
  EXPECT_EQ(s.find_first_not_of("0123456789"), std::string::npos) << s;
  // Leading zeros are accepted: "07" gives 7.
  return std::atoi(s.c_str());
}

TEST(Seeds, EveryFileDecodesForTheApp) {
  for (const auto& g : data::games()) {
    EXPECT_TRUE(data::decode_draws(*data_tests::slurp(data_tests::seed_dir() / g.results.cache)));
    if (g.has_prizes()) {
      EXPECT_TRUE(data::decode_prizes(*data_tests::slurp(data_tests::seed_dir() / g.prizes.cache)));
    }
    if (g.has_hot_numbers()) {
      EXPECT_TRUE(
          data::decode_hot_numbers(*data_tests::slurp(data_tests::seed_dir() / g.hot.cache)));
    }
  }
}

// Walks each game's draws from the latest back, holding every record against its Shape row and
// against the record before it.
TEST(Seeds, DrawsHaveTheShapeOfTheirGame) {
  for (const Shape& s : kShapes) {
    const data::GameEntry& g = *data::game(s.code);
    SCOPED_TRACE(g.results.cache);
    const json draws = load(g.results.cache);
    ASSERT_TRUE(draws.is_array());
    EXPECT_GE(draws.size(), s.min_draws);
    int previous_no = 0;
    std::string previous_date;
    for (const json& d : draws) {
      SCOPED_TRACE(d.dump());
      ASSERT_TRUE(d.is_object());
      // The 2 are draw_no and draw_date; an extra field fails the test as a missing one does.
      EXPECT_EQ(d.size(), 2u + static_cast<size_t>(g.main_count + g.supps_count));
      const int no = digits(d["draw_no"]);
      if (previous_no) {  // latest first, numbers in sequence
        // A step of exactly one rules out gaps and repeated numbers alike.
        EXPECT_EQ(no, previous_no - 1);
      }
      previous_no = no;

      const std::string date = d.value("draw_date", "");
      // Dates written year first sort as text in order of time. A date may carry a time of day
      // after its tenth character, which is cut off here.
      EXPECT_LE(date.substr(0, 10), "2018-03-31");
      if (!previous_date.empty()) {
        // Equal dates pass, since two draws may fall on one day.
        EXPECT_LE(date, previous_date);
      }
      previous_date = date;
      if (!s.days.empty()) {
        year_month_day ymd{year(std::stoi(date.substr(0, 4))),
                           month(static_cast<unsigned>(std::stoi(date.substr(5, 2)))),
                           day(static_cast<unsigned>(std::stoi(date.substr(8, 2))))};
        // c_encoding() counts from 0 for Sunday, as Shape::days does: 2018-03-22 is a Thursday and
        // gives 4.
        EXPECT_TRUE(s.days.count(weekday(sys_days(ymd)).c_encoding())) << date;
      }

      std::vector<int> main;
      for (int i = 1; i <= g.main_count; ++i) main.push_back(digits(d["no" + std::to_string(i)]));
      for (int n : main) {
        EXPECT_GE(n, s.lo);
        EXPECT_LE(n, s.hi);
      }
      // A game of digits may draw the same one twice; elsewhere a repeat would make the set
      // smaller than the list.
      if (!g.digits) {
        EXPECT_EQ(std::set<int>(main.begin(), main.end()).size(), main.size());
      }
      if (s.code == 7) {
        EXPECT_TRUE(std::is_sorted(main.begin(), main.end()));
      }
      for (int i = 1; i <= g.supps_count; ++i) {
        int n = digits(d["supps" + std::to_string(i)]);
        EXPECT_GE(n, s.supp_lo);
        EXPECT_LE(n, s.supp_hi);
        // Game 1 alone may repeat a main number as a supplementary: its row gives them a range of
        // their own, 1 to 20 against 1 to 40.
        if (s.code != 1) {
          EXPECT_EQ(std::count(main.begin(), main.end(), n), 0);
        }
      }
    }
  }
}

TEST(Seeds, PrizesHaveEachGamesDivisions) {
  // The seeds, and the newer data the local server answers with.
  for (const auto& dir : {data_tests::seed_dir(), server_data_dir()}) {
    SCOPED_TRACE(dir.string());
    // Gathered over all games of one folder: each folder must hold at least one combination with a
    // space and one record without comb_supps.
    bool spaced_sign = false, without_supps = false;
    for (const Shape& s : kShapes) {
      const data::GameEntry& g = *data::game(s.code);
      if (!g.has_prizes()) continue;
      SCOPED_TRACE(g.prizes.cache);
      const json prizes = load(g.prizes.cache, dir);
      ASSERT_TRUE(prizes.is_array());
      ASSERT_EQ(prizes.size(), s.divisions);
      int64_t above = 0;  // dividend of the last division above that paid out
      for (size_t i = 0; i < prizes.size(); ++i) {
        const json& p = prizes[i];
        EXPECT_EQ(digits(p["prize_index"]), static_cast<int>(i) + 1);
        // Called for the checks inside digits(); the values are not needed.
        digits(p["winners"]);
        digits(p["comb_win"]);
        const int64_t prize = cents(p["div_prize"]);
        if (above > 0) {
          EXPECT_LT(prize, above) << "division " << i + 1 << " pays more than one above it";
        }
        // A division that paid nothing leaves the mark where it was. With dividends 500, 0, 20 the
        // last is compared with 500; had the 0 been stored, the comparison would be skipped and
        // 800 in its place would pass.
        if (prize > 0) above = prize;
        ASSERT_TRUE(p["comb_sign"].is_string());
        spaced_sign |= p["comb_sign"].get<std::string>().find(' ') != std::string::npos;
        without_supps |= !p.contains("comb_supps");
      }
    }
    EXPECT_TRUE(spaced_sign);
    EXPECT_TRUE(without_supps);
  }
}

TEST(Seeds, HotNumbersAreCountedFromTheDraws) {
  for (const Shape& s : kShapes) {
    const data::GameEntry& g = *data::game(s.code);
    if (!g.has_hot_numbers()) continue;
    SCOPED_TRACE(g.hot.cache);
    std::map<int, int> counted;
    // Numbers never drawn need their zero too, as the hot list must have a record for them.
    for (int n = s.lo; n <= s.hi; ++n) counted[n] = 0;
    // Only main numbers count towards the totals, not supplementaries.
    for (const json& d : load(g.results.cache))
      for (int i = 1; i <= g.main_count; ++i)
        counted[std::stoi(d["no" + std::to_string(i)].get<std::string>())]++;

    const json hot = load(g.hot.cache);
    ASSERT_TRUE(hot.is_array());
    ASSERT_EQ(hot.size(), counted.size());  // one record per number of the range
    std::set<int> seen;
    int previous = INT32_MAX;
    for (const json& h : hot) {
      const int n = digits(h["numbers"]);
      const int total = digits(h["total"]);
      EXPECT_EQ(total, counted[n]) << n;
      EXPECT_LE(total, previous);  // most often drawn first
      previous = total;
      seen.insert(n);
    }
    // Catches a number listed twice, which leaves seen short, and one outside the range, for which
    // counted[n] above has added an entry.
    EXPECT_EQ(seen.size(), counted.size());
  }
}

}  // namespace

namespace {

// The path is quoted for the shell, but extra is appended as it stands, so it must begin with a
// space and may hold quotes of its own.
std::string seedgen_command(const std::filesystem::path& out, const std::string& extra = "") {
  return testing_support::shell_command(testing_support::binary_dir() / "tools" / "seedgen" /
                                        "lumbora-seedgen") +
         " '" + out.string() + "'" + extra;
}

TEST(Seeds, TheCommittedFilesAreWhatTheGeneratorWrites) {
  data_tests::TempDir out;
  ASSERT_EQ(std::system(seedgen_command(out.path()).c_str()), 0);
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(out.path())) {
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_EQ(data_tests::slurp(entry.path()),
              data_tests::slurp(data_tests::seed_dir() / entry.path().filename()));
    ++files;
  }
  // The loop sees only what the generator wrote, so this count is what notices a file it left out.
  EXPECT_EQ(files, 19u);
}

TEST(Seeds, TheGeneratorRefusesBadArgumentsAndWritesNothing) {
  for (const char* bad : {" --newer x", " --newer -1", " --newer ''", " --newer 3 4", " --older 3",
                          " --draws 0", " --draws 20001", " --draws 3 --newer"}) {
    SCOPED_TRACE(bad);
    data_tests::TempDir out;
    const int status = std::system((seedgen_command(out.path(), bad) + " 2>/dev/null").c_str());
    // std::system returns a wait status, not the exit code, which can be taken from it only if the
    // command ended by itself.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
  }
}

// Benchmarks fill caches with years of draws: every game keeps that many, newest first,
// ending with the seeds' own latest draw, and every draw number stays positive.
TEST(Seeds, TheGeneratorKeepsAsManyDrawsAsAsked) {
  data_tests::TempDir out;
  ASSERT_EQ(std::system(seedgen_command(out.path(), " --draws 700").c_str()), 0);
  for (const auto& g : data::games()) {
    SCOPED_TRACE(g.results.cache);
    const json draws = load(g.results.cache, out.path());
    ASSERT_EQ(draws.size(), 700u);
    EXPECT_EQ(draws.front().at("draw_date"), load(g.results.cache).front().at("draw_date"));
    EXPECT_GT(std::stoll(draws.back().at("draw_no").get<std::string>()), 0);
    // 700 draws in sequence span 699 steps: a latest number of 1000 would end at 301.
    EXPECT_EQ(std::stoll(draws.front().at("draw_no").get<std::string>()) -
                  std::stoll(draws.back().at("draw_no").get<std::string>()),
              699);
  }
}

}  // namespace
