// A new game needs one catalogue entry and its resources, nothing else: the app built with an
// eighth game (tests/app/eighth_game) fetches its feeds, caches the answers, seeds what it did
// not fetch, sweeps its temporary files and shows it on the Last Draw and Result screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/catalogue.hpp"
#include "engine/files/files.hpp"
#include "tests/app/eighth_game/eighth_game.hpp"
#include "tests/app/shell_run.hpp"
#include "tests/support/app_runner.hpp"
#include "tests/support/dump_query.hpp"
#include "tests/support/paths.hpp"
#include "tests/support/results_server.hpp"

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::ResultsServer;

namespace {

const data::GameEntry& kGame = eighth_game::kEntry;

// What the app's own games make of a run: their panels, prize buttons and start-up requests.
size_t app_games_with(bool (*has)(const data::GameEntry&)) {
  return static_cast<size_t>(std::count_if(data::games().begin(), data::games().end(), has));
}

// `count` draws, the newest numbered `newest`, one a day up to 31 March 2018.
std::string draws_json(int newest, int count) {
  json draws = json::array();
  for (int n = newest, day = 31; n > newest - count; --n, --day) {
    json d = {{"draw_no", std::to_string(n)}, {"draw_date", "2018-03-" + std::to_string(day)}};
    for (int k = 1; k <= 8; ++k) d["no" + std::to_string(k)] = std::to_string((n + 5 * k) % 40 + 1);
    d["supps1"] = std::to_string(n % 9 + 1);
    draws.push_back(d);
  }
  return draws.dump();
}

std::string hot_json(int first) {
  json hot = json::array();
  for (int n = first; n < first + 12; ++n)
    hot.push_back({{"numbers", std::to_string(n)}, {"total", std::to_string(40 - n)}});
  return hot.dump();
}

const std::string kSeedDraws = draws_json(503, 3);
const std::string kServedDraws = draws_json(505, 5);
const std::string kSeedPrizes =
    R"([{"draw_no":"503","prize_index":"1","div_prize":"80,000.00","winners":"1","comb_win":"0","comb_sign":"8"},)"
    R"({"draw_no":"503","prize_index":"2","div_prize":"1,200.00","winners":"14","comb_win":"2","comb_sign":"7 + 1"}])";

void write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string bytes(const fs::path& file) {
  return engine::read_file(file).value_or("<missing>");
}

class EighthGame : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing_support::make_temp_dir("lumbora-eighth");
    resources_ = folder_ / "resources";
    documents_ = folder_ / "documents";
    fs::create_directories(documents_);
    fs::create_directories(resources_);
    // The app's resources, and the game's own: its seeds and its logo (Keno's art under the
    // new game's name).
    const fs::path app = testing_support::resource_dir();
    for (const auto& entry : fs::recursive_directory_iterator(app)) {
      const fs::path to = resources_ / fs::relative(entry.path(), app);
      if (entry.is_directory())
        fs::create_directories(to);
      else
        fs::create_symlink(entry.path(), to);
    }
    for (const char* density : {"", "@2x", "@4x"}) {
      fs::copy_file(app / ("logo/keno" + std::string(density) + ".png"),
                    resources_ / ("logo/daily8" + std::string(density) + ".png"));
    }
    write(resources_ / kGame.results.cache, kSeedDraws);
    write(resources_ / kGame.prizes.cache, kSeedPrizes);
    write(resources_ / kGame.hot.cache, hot_json(1));
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_, resources_, documents_;
};

TEST_F(EighthGame, IsFetchedCachedSeededSweptAndShownOnLastDrawAndResult) {
  // The local server knows only the seven games: it answers this one's two requests with
  // bodies of their own.
  const std::string results_path = data::request_path(kGame, data::FeedKind::results);
  const std::string hot_path = data::request_path(kGame, data::FeedKind::hot);
  write(folder_ / "served" / "draws.json", kServedDraws);
  write(folder_ / "served" / "hot.json", hot_json(20));
  ResultsServer server(
      {.faults = {"--body", results_path, (folder_ / "served/draws.json").string(), "--status",
                  results_path, "200", "--body", hot_path, (folder_ / "served/hot.json").string(),
                  "--status", hot_path, "200"}});
  // A temporary file an earlier run left while replacing the game's cache.
  const std::string stale = "." + std::string(kGame.results.cache) + ".Ab3dE9";
  write(documents_ / stale, "[{\"draw_no\":");

  // Its prize button comes after those of the app's games.
  const size_t prize_button =
      app_games_with([](const data::GameEntry& g) { return g.has_prizes(); }) + 1;
  const std::string script =
      "wait 500\nsettle 20000\nwait 2600\n"
      "drag 160,420 160,60 400\nwait 1500\ndrag 160,420 160,60 400\nwait 1500\n"
      "dump home.json\nscreenshot home.png\n"
      "tap name=btn_prize#" +
      std::to_string(prize_button) +
      "\nwait 300\ndump prizes.json\nscreenshot prizes.png\n"
      "tap name=btn_back\nwait 300\n"
      "tap name=tab#2\nwait 100\ntap name=btn_daily8\nwait 100\ndump result.json\n"
      "screenshot result.png\nquit\n";
  testing_support::AppRunOptions options;
  options.binary = testing_support::binary_dir() / "lumbora-eighth-game";
  options.add_resources = false;
  options.documents = documents_;
  options.feed_base = server.base_url();
  options.args = {"--device",          "iphone5",   "--resources",
                  resources_.string(), "--ca-file", ResultsServer::ca_file().string()};
  auto run = testing_support::run_lumbora(script, options);
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  const json& home = run.dump(0);

  // Fetched with the others, and cached: its answers are in their files, byte for byte, and its
  // count in the log. Its prizes are asked for by the prize button only, and the server does
  // not know them: their seed stays in place.
  const std::vector<std::string> asked = server.requests();
  const size_t app_requests =
      app_games_with([](const data::GameEntry&) { return true; }) +
      app_games_with([](const data::GameEntry& g) { return g.has_hot_numbers(); });
  EXPECT_EQ(asked.size(), app_requests + 2 + 1);
  EXPECT_EQ(std::count(asked.begin(), asked.end(), results_path), 1);
  EXPECT_EQ(std::count(asked.begin(), asked.end(), hot_path), 1);
  EXPECT_EQ(std::count(asked.begin(), asked.end(),
                       data::request_path(kGame, data::FeedKind::prizes) + "&draw_no=505"),
            1);
  EXPECT_EQ(bytes(documents_ / kGame.results.cache), kServedDraws);
  EXPECT_EQ(bytes(documents_ / kGame.hot.cache), hot_json(20));
  EXPECT_EQ(bytes(documents_ / kGame.prizes.cache), kSeedPrizes);
  EXPECT_EQ(shell_test::count_log(home, "daily8_data_info:5"), 1u);
  // Swept.
  EXPECT_FALSE(engine::exists_at(documents_ / stale));
  EXPECT_EQ(
      shell_test::count_log(home, "removed a temporary file left by an earlier run: " + stale), 1u);

  // Last Draw: its panel comes last, with its logo and the served latest draw, nine balls.
  const auto panels = shell_test::named(home, "panel");
  ASSERT_EQ(panels.size(), data::games().size() + 1);
  const json& panel = *panels.back();
  EXPECT_EQ(panel.value("id", ""), std::to_string(kGame.draw_type));
  EXPECT_EQ(shell_test::texts_under(*testing_support::dump_named(panel, "draw_number").front()),
            std::vector<std::string>{"Draw Number:505"});
  EXPECT_EQ(testing_support::dump_named(panel, "ball").size(), 9u);
  EXPECT_EQ(testing_support::dump_image_in(*testing_support::dump_named(panel, "logo").front()),
            "logo/daily8.png");

  // Its prize overlay, from the seeded prizes.
  const json& prizes = run.dump(1);
  EXPECT_EQ(prizes["overlay"], kGame.prize_overlay);
  EXPECT_EQ(shell_test::with_text(prizes, "80,000.00").size(), 1u);

  // Result: its logo in the selector, its list shown with the served draws, its schedule line.
  const json& result = run.dump(2);
  EXPECT_EQ(result["scene"], "scr_drawhistory");
  const auto list = shell_test::named(result, "daily8_data_info");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ((*list[0])["visible"], true);
  const auto numbers = testing_support::dump_named(*list[0], "draw_number");
  ASSERT_FALSE(numbers.empty());
  EXPECT_EQ(testing_support::dump_texts(numbers).front(), "Draw Number:505");
  EXPECT_EQ(shell_test::with_text(result, "Every day").size(), 1u);
}

}  // namespace
