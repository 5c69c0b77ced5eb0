// The Last Draw screen and its prize overlays as a player meets them: the built app run through
// the driver, against the local results server or offline.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/support/app_runner.hpp"
#include "tests/support/dump_query.hpp"
#include "tests/support/paths.hpp"
#include "tests/support/results_server.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::ResultsServer;

// Index i belongs to the game with code i + 1, and the two tables below keep the same order. The
// same file names are used in the seed folder, the server's data folder and the app's documents
// folder.
const char* const kCaches[] = {"powerball_data_info.json", "monwed_lotto_data_info.json",
                               "ozlotto_data_info.json",   "sat_lotto_data_info.json",
                               "super66_data_info.json",   "pool_data_info.json",
                               "keno_data_info.json"};
// Keno, the seventh game, has no entry here or among the overlays, so these two tables may be
// indexed only from 0 to 5.
const char* const kPrizeCaches[] = {
    "powerball_data_prize_info.json", "monwed_lotto_data_prize_info.json",
    "ozlotto_data_prize_info.json",   "sat_lotto_data_prize_info.json",
    "super66_data_prize_info.json",   "pool_data_prize_info.json"};
const char* const kOverlays[] = {"scr_powerball_prizeinfo", "scr_monwedlotto_prizeinfo",
                                 "scr_ozlotto_prizeinfo",   "scr_satlotto_prizeinfo",
                                 "scr_super66_prizeinfo",   "scr_pool_prizeinfo"};

// Binary mode keeps the bytes as they are, which the cache comparison relies on. A file that
// cannot be opened gives an empty string and no error.
std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Text that is not valid JSON, including the empty string of a file that could not be read, makes
// parse throw and so fails the test.
json read_json(const fs::path& file) {
  return json::parse(read_bytes(file));
}

// Replaces a file that already exists. The stream closes on return, so an app started afterwards
// reads the whole content; the folder itself must already be there.
void write_file(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary);
  out << bytes;
}

// The results are pointers, so the dump they were found in has to outlive them.
std::vector<const json*> find_all(const json& node, std::string_view name) {
  return testing_support::dump_named(node, name);
}

std::string text_of(const json* node) {
  return node->value("text", std::string("<none>"));
}

using testing_support::dump_dialog_layer;
using testing_support::dump_image_in;
using testing_support::dump_overlay_layer;
using testing_support::dump_scene_layer;
using testing_support::dump_texts;

// Looks for the piece inside single log lines, so a text spread over two lines is not found.
bool log_has(const json& dump, std::string_view piece) {
  for (const auto& line : dump["log"]) {
    if (line.get<std::string>().find(piece) != std::string::npos) return true;
  }
  return false;
}

// Tests pass a documents folder when they prepare the app's stores or read them after the run.
testing_support::AppRunOptions run_options(std::vector<std::string> args, fs::path documents = {}) {
  testing_support::AppRunOptions options;
  options.args = std::move(args);
  options.documents = std::move(documents);
  return options;
}

// A base address where nothing listens: a server started and stopped at once.
std::string offline_base() {
  ResultsServer server;
  // The address is copied into the result before the server is destroyed at the closing brace, so
  // the caller gets a well-formed address that no longer answers.
  return server.base_url();
}

// Requests sent without waiting for each other's replies may arrive in any order.
std::vector<std::string> sorted(std::vector<std::string> v) {
  // Works on its own copy, so the caller's list keeps its order.
  std::sort(v.begin(), v.end());
  return v;
}

std::vector<std::string> prize_requests(const ResultsServer& server) {
  std::vector<std::string> out;
  for (const auto& target : server.requests()) {
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
    // Other requests, such as those for draw results, are passed over.
    if (target.rfind("/lumbora/data/get_prize_info.php", 0) == 0) out.push_back(target);
  }
  return out;
}

// For code 1 and draw 1140 the query part is "?&draw_type=1&draw_no=1140". Requests are compared
// as whole strings, so the "&" right after the "?" has to stay.
std::string prize_target(int code, const std::string& draw_no) {
  return "/lumbora/data/get_prize_info.php?&draw_type=" + std::to_string(code) +
         "&draw_no=" + draw_no;
}

// Brings the lower panels into view (the Super 66 and Pools prize buttons sit under the tab
// bar until the column is scrolled).
constexpr const char* kScrollDown = "drag 160,400 160,80 200\nwait 2000\n";

// Run offline, so what the screen shows can come only from the seeds, and the expected texts are
// read from those same files.
TEST(LastDrawScreen, ShowsTheLatestSeedDrawOfEveryGameInCodeOrder) {
  const fs::path seeds = testing_support::resource_dir();
  const std::string base = offline_base();
  // Each launch language is paired with the two labels expected in front of the draw number and
  // the date.
  const std::pair<const char*, std::pair<const char*, const char*>> languages[] = {
      {"en-AU", {"Draw Number:", "Draw Date:"}}, {"zh-Hant-TW", {"期 別:", "開獎日期:"}}};
  for (const auto& [language, labels] : languages) {
    SCOPED_TRACE(language);
    auto run =
        testing_support::run_lumbora("wait 3100\ndump home.json\nquit\n",
                                     run_options({"--feed-base", base, "--language", language}));
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    const json& dump = run.dump(0);
    EXPECT_EQ(dump["scene"], "scr_home");
    EXPECT_TRUE(dump["overlay"].is_null());

    auto panels = find_all(dump_scene_layer(dump), "panel");
    ASSERT_EQ(panels.size(), 7u);
    // Comparing each panel with the one before shows that the order in the dump is also the order
    // from top to bottom.
    for (size_t i = 1; i < panels.size(); ++i) {
      EXPECT_LT((*panels[i - 1])["y"].get<double>(), (*panels[i])["y"].get<double>());
    }
    const char* logos[] = {"logo/powerball.png", "logo/monwedlotto.png", "logo/ozlotto.png",
                           "logo/satlotto.png",  "logo/super66.png",     "logo/pools.png",
                           "logo/keno.png"};
    // Yellow main balls, then the extra balls and their image.
    const struct {
      // Super 66 shows all six of its numbers on this screen. Where extra is 0 the image name is
      // left empty and is not compared, because each ball index is then below main.
      int main, extra;
      const char* extra_image;
    } shapes[] = {{6, 1, "images/blue_circle.png"},
                  {6, 2, "images/yellow_circle.png"},
                  {7, 2, "images/yellow_circle.png"},
                  {6, 2, "images/yellow_circle.png"},
                  {6, 0, ""},
                  {6, 1, "images/blue_circle.png"},
                  {20, 0, ""}};
    for (size_t i = 0; i < 7; ++i) {
      SCOPED_TRACE(kCaches[i]);
      const json& panel = *panels[i];
      EXPECT_EQ(panel["id"], std::to_string(i + 1));
      // The stores list the newest draw first, so element 0 is the one on show.
      const json latest = read_json(seeds / kCaches[i])[0];
      auto logo = find_all(panel, "logo");
      ASSERT_EQ(logo.size(), 1u);
      EXPECT_EQ((*logo[0])["image"], logos[i]);
      EXPECT_EQ(dump_texts(find_all(panel, "draw_number")),
                std::vector<std::string>{labels.first + latest["draw_no"].get<std::string>()});
      EXPECT_EQ(dump_texts(find_all(panel, "draw_date")),
                std::vector<std::string>{labels.second + latest["draw_date"].get<std::string>()});

      const auto balls = find_all(panel, "ball");
      // Asserted before the balls are indexed. For Oz Lotto the count is 7 + 2 = 9.
      ASSERT_EQ(balls.size(), static_cast<size_t>(shapes[i].main + shapes[i].extra));
      std::vector<std::string> expected_numbers;
      // The numbers are compared as text, main numbers first and supplementaries after, so a
      // leading zero lost on the way to the screen would show.
      for (int k = 1; k <= shapes[i].main; ++k)
        expected_numbers.push_back(latest["no" + std::to_string(k)].get<std::string>());
      for (int k = 1; k <= shapes[i].extra; ++k)
        expected_numbers.push_back(latest["supps" + std::to_string(k)].get<std::string>());
      std::vector<std::string> numbers;
      for (int k = 0; k < static_cast<int>(balls.size()); ++k) {
        const json& ball = *balls[k];
        EXPECT_EQ(ball["type"], "group");
        // The first main balls are yellow and the rest carry the game's extra image. In the first
        // panel k = 0 to 5 are yellow and k = 6 is blue.
        EXPECT_EQ(dump_image_in(ball),
                  k < shapes[i].main ? "images/circle_yellow.png" : shapes[i].extra_image);
        numbers.push_back(text_of(find_all(ball, "ball_number").at(0)));
      }
      EXPECT_EQ(numbers, expected_numbers);
      // Index 6 is Keno, which has no prize button, and index 0 is Powerball, the one panel with a
      // share button.
      EXPECT_EQ(find_all(panel, "btn_prize").size(), i == 6 ? 0u : 1u);
      EXPECT_EQ(find_all(panel, "btn_share").size(), i == 0 ? 1u : 0u);
    }
    // Keno: four rows of five.
    std::map<double, int> rows;
    // Balls are counted by their y, which is the same for a whole row, so twenty balls must give
    // four entries of five.
    for (const auto* ball : find_all(*panels[6], "ball")) ++rows[(*ball)["y"].get<double>()];
    EXPECT_EQ(rows.size(), 4u);
    for (auto [y, count] : rows) EXPECT_EQ(count, 5) << y;
  }
}

// The served draws and prizes differ from the seeded ones, which lets each dump tell whether it
// was taken before or after a reply. Dumps are numbered in script order: first, open and again are
// 0 to 2, and overlays 2 to 6 are 3 to 7.
TEST(LastDrawScreen, PrizeButtonsRequestTheirDrawAndOpenTheirOverlayAtOnce) {
  ResultsServer server;
  const fs::path served = ResultsServer::default_data_dir();
  const fs::path seeds = testing_support::resource_dir();

  // Settle the launch's answers and rebuild the screen from them. The Powerball overlay opens
  // before its reply and stays as it is while the reply arrives; its next opening shows the new
  // rows. Then every other prize button, each overlay opening before its own reply.
  std::string script =
      "wait 3100\nsettle 10000\ntap text=Result\nwait 100\ntap text=Last Draw\nwait 100\n"
      "tap name=btn_prize#1\ndump first.json\nsettle 10000\nwait 300\ndump open.json\n"
      "tap name=btn_back\ntap name=btn_prize#1\nwait 300\ndump again.json\ntap name=btn_back\n";
  // The column is scrolled once, before button 5, and is still scrolled for button 6. Each dump
  // follows its tap with no wait between, to catch the overlay before its reply.
  for (int k = 2; k <= 6; ++k) {
    if (k == 5) script += kScrollDown;
    script += "tap name=btn_prize#" + std::to_string(k) + "\ndump overlay" + std::to_string(k) +
              ".json\ntap name=btn_back\n";
  }
  // Lets the requests still on their way finish before the app quits.
  script += "settle 10000\nquit\n";
  auto run = testing_support::run_lumbora(
      script, run_options({"--feed-base", server.base_url(), "--ca-file",
                           ResultsServer::ca_file().string()}));
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;

  auto first_div_prize = [](const json& dump) {
    const auto rows = find_all(dump_overlay_layer(dump), "prize_row");
    return rows.empty() ? std::string("<no rows>") : text_of(find_all(*rows[0], "div_prize").at(0));
  };
  std::vector<std::string> expected_requests;
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    // For k = 1 this is dump 0; for k = 2 it is dump 3, as dumps 1 and 2 belong to the Powerball
    // reopening.
    const json& dump = run.dump(k == 1 ? 0 : k + 1);
    EXPECT_EQ(dump["overlay"], kOverlays[k - 1]);
    // The draw number comes from the served data, since the screen was rebuilt after the launch's
    // answers had arrived. The prize rows are still compared with the seeds.
    const std::string draw_no = read_json(served / kCaches[k - 1])[0]["draw_no"];
    expected_requests.push_back(prize_target(k, draw_no));
    // The header shows the latest draw; the rows are the seeded ones, stored before the reply.
    EXPECT_EQ(dump_texts(find_all(dump_overlay_layer(dump), "draw_number")),
              std::vector<std::string>{"Draw Number:" + draw_no});
    const json seeded = read_json(seeds / kPrizeCaches[k - 1]);
    EXPECT_EQ(find_all(dump_overlay_layer(dump), "prize_row").size(), seeded.size());
    EXPECT_EQ(first_div_prize(dump), seeded[0]["div_prize"]);
  }
  const json served_prizes = read_json(served / kPrizeCaches[0]);
  const std::string seeded_prize = read_json(seeds / kPrizeCaches[0])[0]["div_prize"];
  // If the served and the seeded prize were the same, the comparisons below could not tell old
  // rows from new ones.
  ASSERT_NE(served_prizes[0]["div_prize"], seeded_prize);
  // Dump 1 was taken after the reply had time to arrive, with the overlay still open: the old rows
  // stay. Dump 2, after closing and reopening, has the served ones.
  EXPECT_EQ(first_div_prize(run.dump(1)), seeded_prize);
  EXPECT_EQ(find_all(dump_overlay_layer(run.dump(2)), "prize_row").size(), served_prizes.size());
  EXPECT_EQ(first_div_prize(run.dump(2)), served_prizes[0]["div_prize"]);

  // One request per press, the same draw again on a second press.
  expected_requests.insert(expected_requests.begin() + 1, expected_requests[0]);
  // Besides the seven prize requests the run makes 13 others, so 20 are waited for. Waiting first
  // keeps a late request from being missed in the comparison.
  EXPECT_TRUE(server.wait_for_requests(13 + expected_requests.size()));
  // Repeats survive the sorting, so a request too many fails just as one too few does.
  EXPECT_EQ(sorted(prize_requests(server)), sorted(expected_requests));
}

TEST(LastDrawScreen, OfflineThePrizeOverlayOpensWithTheStoredRowsAndNoCacheChanges) {
  // A folder of the test's own, so that the caches can still be read after the app has quit.
  const fs::path documents = testing_support::make_temp_dir("home-offline");
  auto run = testing_support::run_lumbora(
      "wait 3100\ntap name=btn_prize#2\nsettle 5000\nwait 300\ndump prize.json\nquit\n",
      run_options({"--feed-base", offline_base()}, documents));
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  const json& dump = run.dump(0);
  EXPECT_EQ(dump["overlay"], "scr_monwedlotto_prizeinfo");
  const fs::path seed = testing_support::resource_dir() / kPrizeCaches[1];
  EXPECT_EQ(find_all(dump_overlay_layer(dump), "prize_row").size(), read_json(seed).size());
  // The logged error shows that a request was really tried and failed.
  EXPECT_TRUE(log_has(dump, "Network error!"));
  // After the failure each prize cache must match its seed byte for byte, including those of games
  // that were not opened.
  for (const char* cache : kPrizeCaches) {
    EXPECT_EQ(read_bytes(documents / cache), read_bytes(testing_support::resource_dir() / cache))
        << cache;
  }
  fs::remove_all(documents);
}

// The Powerball table is written before the app starts; Super 66 and Pools use the seeds. The
// three overlays differ in their columns, and the language shows in the label and the back image
// while the headings stay English.
TEST(PrizeOverlay, RowsColumnsAndBackImageAsTheStoreAndLanguageSay) {
  const fs::path documents = testing_support::make_temp_dir("home-prizes");
  // Rows 1, 5, 6 and 8 have a comb_supps, while row 3 writes its extra ball into comb_sign. This
  // mix is what the checks on the overlay rely on.
  write_file(documents / "powerball_data_prize_info.json", R"([
{"prize_index":"1","div_prize":"3,000,000.00","winners":"1","comb_win":"0","comb_sign":"6","comb_supps":"1"},
{"prize_index":"2","div_prize":"100,000.00","winners":"2","comb_win":"1","comb_sign":"6"},
{"prize_index":"3","div_prize":"8,000.00","winners":"17","comb_win":"1","comb_sign":"5 + 1"},
{"prize_index":"4","div_prize":"4,000.00","winners":"300","comb_win":"30","comb_sign":"5"},
{"prize_index":"5","div_prize":"150.00","winners":"1900","comb_win":"160","comb_sign":"4","comb_supps":"1"},
{"prize_index":"6","div_prize":"45.00","winners":"49000","comb_win":"4100","comb_sign":"3","comb_supps":"1"},
{"prize_index":"7","div_prize":"25.00","winners":"29000","comb_win":"2400","comb_sign":"4"},
{"prize_index":"8","div_prize":"18.00","winners":"230000","comb_win":"19000","comb_sign":"2","comb_supps":"1"},
{"prize_index":"9","div_prize":"10.00","winners":"400000","comb_win":"33000","comb_sign":"3"}
])");
  std::string script =
      "wait 3100\ntap name=btn_prize#1\nwait 300\ndump pb.json\ntap name=btn_back\n";
  script += kScrollDown;
  script += "tap name=btn_prize#5\nwait 300\ndump s66.json\ntap name=btn_back\n";
  script += "tap name=btn_prize#6\nwait 300\ndump pools.json\nquit\n";
  auto run = testing_support::run_lumbora(
      script, run_options({"--feed-base", offline_base(), "--language", "zh-Hant-TW"}, documents));
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;

  const json& pb = dump_overlay_layer(run.dump(0));
  const auto headings = find_all(pb, "heading");
  EXPECT_EQ(dump_texts(headings),
            (std::vector<std::string>{"Div. Prize", "Winners", "SA Winners", "Win  +   Pb"}));
  const auto rows = find_all(pb, "prize_row");
  ASSERT_EQ(rows.size(), 9u);
  // The ninth row lies 225 units below the headings, which is nine steps of 25.
  EXPECT_DOUBLE_EQ((*rows[8])["y"].get<double>() - (*headings[0])["y"].get<double>(), 225);
  // The store has "5 + 1"; the overlay shows it without the spaces.
  EXPECT_EQ(text_of(find_all(*rows[2], "comb_sign").at(0)), "5+1");
  EXPECT_EQ(text_of(find_all(*rows[2], "prize_index").at(0)), "Div. 3");
  // Four rows carry the field, so four nodes are expected: a row without it gets no empty one.
  EXPECT_EQ(find_all(pb, "comb_supps").size(), 4u);
  const auto back = find_all(pb, "btn_back");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(dump_image_in(*back[0]), "button/btn_back_zh-Hant.png");
  // Only the label at the start is compared, since the draw number behind it comes from the seed.
  EXPECT_EQ(dump_texts(find_all(pb, "draw_number")).at(0).rfind("期 別:", 0), 0u);

  EXPECT_EQ(run.dump(1)["overlay"], "scr_super66_prizeinfo");
  const json& s66 = dump_overlay_layer(run.dump(1));
  EXPECT_EQ(dump_texts(find_all(s66, "heading")),
            (std::vector<std::string>{"Div. Prize", "Winners", "SA Winners"}));
  // With no heading for the winning combination, the rows must not hold a node for it either.
  EXPECT_TRUE(find_all(s66, "comb_sign").empty());
  EXPECT_EQ(find_all(s66, "ball").size(), 6u);

  EXPECT_EQ(run.dump(2)["overlay"], "scr_pool_prizeinfo");
  const json& pools = dump_overlay_layer(run.dump(2));
  EXPECT_EQ(dump_texts(find_all(pools, "heading")),
            (std::vector<std::string>{"Div. Prize", "Winners", "Win  +   Pb"}));
  // Pools has no "SA Winners" heading, and its rows have no comb_win to go with one; the
  // combination column remains.
  EXPECT_TRUE(find_all(pools, "comb_win").empty());
  EXPECT_FALSE(find_all(pools, "comb_sign").empty());
  fs::remove_all(documents);
}

// The app runs once per case on the same prepared store. Language, platform and the availability
// of share popups come from the command line.
TEST(LastDrawScreen, ShareButtonHandsOnTheLatestPowerballDrawOrSaysWhyNot) {
  const fs::path documents = testing_support::make_temp_dir("home-share");
  // The first draw gives its Powerball as a JSON number and the second as a string; the expected
  // message needs the number form to be read as well. The second draw is there to show that the
  // first one is taken.
  write_file(documents / "powerball_data_info.json",
             R"([{"draw_no":"1145","draw_date":"2018-04-26","no1":"3","no2":"9","no3":"14",)"
             R"("no4":"22","no5":"31","no6":"40","supps1":7},)"
             R"({"draw_no":"1144","draw_date":"2018-04-19","no1":"1","no2":"2","no3":"3",)"
             R"("no4":"4","no5":"5","no6":"6","supps1":"8"}])");
  // A "+" follows each main number, the last one too, and the Powerball comes in brackets after a
  // space.
  const std::string numbers = "3+9+14+22+31+40+ (Powerball:7)";
  struct Case {
    std::vector<std::string> args;
    std::string shared;  // a piece of what is shared; "" when an alert stands instead
    // Decides which checks apply: empty means the message must be shared, otherwise this alert
    // must appear and nothing may be shared.
    std::string alert_title;
  };
  const Case cases[] = {
      {{"--language", "en-AU"}, "Draw Number:1145 Draw Date:2018-04-26 " + numbers, ""},
      {{"--language", "zh-Hans-CN"}, "期 別:1145 開獎日期:2018-04-26 " + numbers, ""},
      {{"--platform", "Android"}, "Draw Number:1145 Draw Date:2018-04-26 " + numbers, ""},
      {{"--platform", "Android", "--share-popups", "no"}, "", "Cannot send share message."},
      {{"--platform", "iOS", "--share-popups", "no"}, "", "Error"},
  };
  const std::string base = offline_base();
  for (const auto& c : cases) {
    std::string trace;
    for (const auto& a : c.args) trace += a + " ";
    SCOPED_TRACE(trace);
    // The case is const, so its arguments are copied before the address is added.
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--feed-base", base});
    auto run = testing_support::run_lumbora(
        "wait 3100\ntap name=btn_share\nwait 100\ndump share.json\nquit\n",
        run_options(args, documents));
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    const json& dump = run.dump(0);
    const auto titles = find_all(dump_dialog_layer(dump), "alert_title");
    if (c.alert_title.empty()) {
      EXPECT_TRUE(titles.empty());
      // What is handed on is read from the log: the message text, and the icon that goes with it.
      EXPECT_TRUE(log_has(dump, c.shared));
      EXPECT_TRUE(log_has(dump, "Icon.png"));
    } else {
      EXPECT_EQ(dump_texts(titles), std::vector<std::string>{c.alert_title});
      // Looking for the numbers alone is enough, as they are part of the message in each language.
      EXPECT_FALSE(log_has(dump, numbers));
    }
  }
  fs::remove_all(documents);
}

TEST(LastDrawScreen, AResultArrivingWhileShownAppearsOnTheNextVisit) {
  // Oz Lotto's answer comes late, after the screen is built. Its prize button keeps the draw it
  // was built with until the screen is built again.
  // Oz Lotto's answer is held until the screen has been dumped.
  const std::string oz = "/lumbora/data/aus_draw_result_by_type.php?&draw_type=3";
  ResultsServer::Options options;
  // The server holds back the answer to exactly this target until release() is called; the other
  // games are answered as usual.
  options.faults = {"--hold", oz};
  ResultsServer server(options);
  // Started without waiting for its end, because the test has to release the answer while the
  // script is still running.
  auto app = testing_support::start_lumbora(
      "wait 3100\ndump first.json\nsettle 10000\nwait 100\ndump later.json\n"
      "tap name=btn_prize#3\ntap name=btn_back\n"
      "tap text=Result\nwait 100\ntap text=Last Draw\nwait 100\ndump back.json\n"
      "tap name=btn_prize#3\nsettle 10000\nquit\n",
      run_options(
          {"--feed-base", server.base_url(), "--ca-file", ResultsServer::ca_file().string()}));
  // Waiting for the first dump before the release guarantees that the dump shows the seeded draw.
  // A failure here does not stop the test, so the held answer is still released.
  EXPECT_TRUE(app.wait_for_dump(0));
  server.release(oz);
  auto run = app.finish();
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  // Oz Lotto is the third panel, index 2. at() throws if there are fewer panels, so a short list
  // ends in a failed test.
  auto oz_number = [&](size_t i) {
    const auto panels = find_all(dump_scene_layer(run.dump(i)), "panel");
    EXPECT_EQ(panels.size(), 7u);
    return text_of(find_all(*panels.at(2), "draw_number").at(0));
  };
  const std::string seeded = read_json(testing_support::resource_dir() / kCaches[2])[0]["draw_no"];
  const std::string served =
      read_json(ResultsServer::default_data_dir() / kCaches[2])[0]["draw_no"];
  // Without this difference the three dumps would look alike whether or not the screen was
  // rebuilt.
  ASSERT_NE(seeded, served);
  EXPECT_EQ(oz_number(0), "Draw Number:" + seeded);
  EXPECT_EQ(oz_number(1), "Draw Number:" + seeded);
  // The log shows that the answer was already in when the second dump was taken, so the unchanged
  // number is not just a late reply.
  EXPECT_TRUE(log_has(run.dump(1), "ozlotto_data_info:"));
  // Leaving for the Result tab and coming back builds the screen again, now from the served draw.
  EXPECT_EQ(oz_number(2), "Draw Number:" + served);
  // The 13 requests that are not for prizes, plus two prize presses, make 15.
  EXPECT_TRUE(server.wait_for_requests(15));
  // The first press asks for the draw the button was built with, the second for the one it got on
  // the rebuild.
  EXPECT_EQ(sorted(prize_requests(server)),
            sorted({prize_target(3, seeded), prize_target(3, served)}));
}

}  // namespace
