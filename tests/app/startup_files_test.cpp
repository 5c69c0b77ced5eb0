// Start-up's files: seeding the documents folder from the resources, never overwriting, and
// recovering a cache that does not decode.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "engine/files/files.hpp"
#include "tests/app/shell_run.hpp"
#include "tests/support/paths.hpp"

namespace fs = std::filesystem;
using shell_test::run_offline;

namespace {

constexpr std::array<const char*, 20> kSeeded = {"db.sqlite",
                                                 "keno_data_info.json",
                                                 "monwed_lotto_data_info.json",
                                                 "ozlotto_data_info.json",
                                                 "pool_data_info.json",
                                                 "powerball_data_info.json",
                                                 "sat_lotto_data_info.json",
                                                 "super66_data_info.json",
                                                 "powerball_data_prize_info.json",
                                                 "monwed_lotto_data_prize_info.json",
                                                 "ozlotto_data_prize_info.json",
                                                 "sat_lotto_data_prize_info.json",
                                                 "super66_data_prize_info.json",
                                                 "pool_data_prize_info.json",
                                                 "hot_powerball.json",
                                                 "hot_monwed.json",
                                                 "hot_ozlotto.json",
                                                 "hot_sat_lotto.json",
                                                 "hot_super66_lotto.json",
                                                 "hot_pool_lotto.json"};

std::string bytes(const fs::path& file) {
  return engine::read_file(file).value_or("<missing>");
}

class StartupFiles : public ::testing::Test {
 protected:
  void SetUp() override { docs_ = testing_support::make_temp_dir("lumbora-shell"); }
  void TearDown() override { fs::remove_all(docs_); }
  fs::path docs_;
};

TEST_F(StartupFiles, FirstLaunchCopiesAllTwentyFilesByteForByte) {
  auto run = run_offline("dump state.json\nquit\n", {}, docs_);
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(docs_)) (void)entry, ++files;
  EXPECT_EQ(files, kSeeded.size());
  for (const char* name : kSeeded)
    EXPECT_EQ(bytes(docs_ / name), bytes(testing_support::resource_dir() / name)) << name;
  EXPECT_EQ(shell_test::count_log(run.dump(), "seed file missing", true), 0u);
}

TEST_F(StartupFiles, LaterLaunchLeavesFilesAlreadyThereUntouched) {
  // A cache written by an earlier fetch: valid, and different from the seed.
  const std::string fetched =
      R"([{"draw_no":"9999","draw_date":"2026-12-20","no1":1,"no2":2,"no3":3,"no4":4,"no5":5,"no6":6,"no7":7,"supps1":8,"supps2":9}])";
  ASSERT_TRUE(engine::replace_file_atomically(docs_ / "ozlotto_data_info.json", fetched));
  const std::string db = "not the seed database";
  ASSERT_TRUE(engine::replace_file_atomically(docs_ / "db.sqlite", db));

  auto run = run_offline("wait 3000\ndump state.json\nquit\n", {}, docs_);
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  EXPECT_EQ(bytes(docs_ / "ozlotto_data_info.json"), fetched);
  EXPECT_EQ(bytes(docs_ / "db.sqlite"), db);
  // The store holds what the file holds: the Last Draw screen shows the fetched draw.
  EXPECT_FALSE(shell_test::with_text(run.dump(), "Draw Number:9999").empty());
  // The rest were seeded as usual.
  EXPECT_EQ(bytes(docs_ / "keno_data_info.json"),
            bytes(testing_support::resource_dir() / "keno_data_info.json"));
}

TEST_F(StartupFiles, CacheThatDoesNotDecodeIsReplacedBySeedAndKeptAside) {
  const std::pair<const char*, std::string> bad[] = {
      {"powerball_data_info.json", R"([{"draw_no":"12)"},   // truncated
      {"sat_lotto_data_prize_info.json", ""},               // empty
      {"hot_monwed.json", "<html>502 Bad Gateway</html>"},  // not JSON
      {"keno_data_info.json", "[]"},                        // no records
  };
  for (const auto& [name, content] : bad)
    ASSERT_TRUE(engine::replace_file_atomically(docs_ / name, content));

  auto run = run_offline("wait 3000\ndump state.json\nquit\n", {}, docs_);
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  EXPECT_EQ(run.dump()["scene"], "scr_home");
  for (const auto& [name, content] : bad) {
    EXPECT_EQ(bytes(docs_ / name), bytes(testing_support::resource_dir() / name)) << name;
    EXPECT_EQ(bytes(docs_ / (std::string(name) + ".bad")), content) << name;
  }
}

TEST_F(StartupFiles, ResourcesWithoutSeedsStillStartAndReachLastDraw) {
  // A broken install: nothing to seed from. Start-up logs it and goes on with empty stores.
  const fs::path empty = testing_support::make_temp_dir("lumbora-noseed");
  auto run = testing_support::run_lumbora(
      "wait 3000\ndump s.json\nquit\n",
      {.args = {"--resources", empty.string(), "--feed-base", "https://127.0.0.1:9"},
       .documents = docs_,
       .add_resources = false});
  fs::remove_all(empty);
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  EXPECT_EQ(run.dump()["scene"], "scr_home");
  EXPECT_EQ(shell_test::count_log(run.dump(), "seed file missing from the resources: ", true), 20u);
  EXPECT_TRUE(fs::is_empty(docs_));
}

}  // namespace
