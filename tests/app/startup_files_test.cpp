// Start-up's files: seeding the documents folder from the resources, never overwriting, and
// recovering a cache that does not decode.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/database.hpp"
#include "engine/files/files.hpp"
#include "tests/app/shell_run.hpp"
#include "tests/support/paths.hpp"

namespace fs = std::filesystem;
using shell_test::run_offline;

namespace {

// The database and nineteen caches: seven of results, six of prizes and six of hot numbers. The
// size is part of the type, so change the 20 along with the list: a shorter list would leave null
// names at the end.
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

// The marker keeps a file that could not be read apart from one that is there but empty, and it
// shows up plainly in a failed comparison.
std::string bytes(const fs::path& file) {
  return engine::read_file(file).value_or("<missing>");
}

// Gives each test its own documents folder. TearDown also runs after a failed ASSERT, so the
// folder is removed either way.
class StartupFiles : public ::testing::Test {
 protected:
  void SetUp() override { docs_ = testing_support::make_temp_dir("lumbora-shell"); }
  void TearDown() override { fs::remove_all(docs_); }
  fs::path docs_;
};

// The script dumps without waiting, so seeding has to be finished before the first commands run.
// Count and contents together show that the folder holds the seeds and nothing else, neither
// temporary files nor copies set aside.
TEST_F(StartupFiles, FirstLaunchCopiesAllTwentyFilesByteForByte) {
  auto run = run_offline("dump state.json\nquit\n", {}, docs_);
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  size_t files = 0;
  // The cast to void only quiets the warning about an unused `entry`; the loop is there to count.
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
  // A database holding a saved favourite.
  fs::copy_file(testing_support::resource_dir() / "db.sqlite", docs_ / "db.sqlite");
  // Saving a favourite makes the database differ from its seed, which is what lets the later
  // comparison notice an overwrite.
  ASSERT_TRUE(data::Database::open(docs_ / "db.sqlite")->save_favourite(7, std::vector{1, 2}));
  const std::string db = bytes(docs_ / "db.sqlite");
  // If the bytes were still those of the seed, a start-up that copied the seed over the file would
  // pass unnoticed.
  ASSERT_NE(db, bytes(testing_support::resource_dir() / "db.sqlite"));

  // The wait lets start-up get past its first screens, so that the dump holds the draw text looked
  // for below.
  auto run = run_offline("wait 3000\ndump state.json\nquit\n", {}, docs_);
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  // The requests of this run fail, so nothing but seeding or recovery could have rewritten the
  // file.
  EXPECT_EQ(bytes(docs_ / "ozlotto_data_info.json"), fetched);
  EXPECT_EQ(bytes(docs_ / "db.sqlite"), db);
  // The store holds what the file holds: the Last Draw screen shows the fetched draw.
  EXPECT_FALSE(shell_test::with_text(run.dump(), "Draw Number:9999").empty());
  // The rest were seeded as usual.
  EXPECT_EQ(bytes(docs_ / "keno_data_info.json"),
            bytes(testing_support::resource_dir() / "keno_data_info.json"));
}

// The four files cover three kinds of cache (draws, prizes, hot numbers) and four ways to be bad.
// An empty list is valid JSON yet still counts as bad. Each one must end up as the seed, with its
// old bytes under the same name plus ".bad".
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
  // Four bad caches at once must not keep the app from reaching its home screen.
  EXPECT_EQ(run.dump()["scene"], "scr_home");
  for (const auto& [name, content] : bad) {
    EXPECT_EQ(bytes(docs_ / name), bytes(testing_support::resource_dir() / name)) << name;
    EXPECT_EQ(bytes(docs_ / (std::string(name) + ".bad")), content) << name;
  }
}

// Caches of years of draws are read and decoded on several threads at once: what each store
// holds, and what becomes of the bad ones (logged in the caches' order), is as one thread
// would have made it.
TEST_F(StartupFiles, LargeCachesAreReadWholeAndBadOnesSettledInOrder) {
  // Builds a list of `count` draws, newest first, numbered down from `latest`: draws(9999, 3000)
  // runs from 9999 to 7000. The other fields are the same in each record, so the draw number alone
  // tells one list from another.
  auto draws = [](int latest, int count) {
    std::string body = "[";
    for (int i = 0; i < count; ++i) {
      // The comma goes before each record but the first, since JSON allows none after the last.
      if (i > 0) body += ',';
      body += R"({"draw_no":")" + std::to_string(latest - i) +
              R"(","draw_date":"2026-12-20","no1":"1","no2":"2","no3":"3","no4":"4","no5":"5",)"
              R"("no6":"6","no7":"7","supps1":"8","supps2":"9"})";
    }
    return body + "]";
  };
  // Megabytes in all; the bad ones go wrong only at their very end.
  const std::string keno = draws(9000, 6000);
  // Both go wrong after their last record, so a reader that stopped early or kept the records it
  // had so far would wrongly accept them.
  const std::pair<const char*, std::string> bad[] = {
      {"keno_data_info.json", keno.substr(0, keno.size() - 1)},  // its closing bracket lost
      {"super66_data_info.json", draws(7000, 3000) + "x"},       // stray bytes after it
  };
  // Different newest numbers, 9999 and 5555, show on screen that each store got its own file's
  // draws.
  const std::pair<const char*, std::string> good[] = {
      {"ozlotto_data_info.json", draws(9999, 3000)},
      {"powerball_data_info.json", draws(5555, 3000)},
  };
  for (const auto& [name, content] : bad)
    ASSERT_TRUE(engine::replace_file_atomically(docs_ / name, content));
  for (const auto& [name, content] : good)
    ASSERT_TRUE(engine::replace_file_atomically(docs_ / name, content));

  auto run = run_offline("wait 3000\ndump state.json\nquit\n", {}, docs_);
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  EXPECT_EQ(run.dump()["scene"], "scr_home");
  for (const char* shown : {"Draw Number:9999", "Draw Number:5555"})
    EXPECT_FALSE(shell_test::with_text(run.dump(), shown).empty()) << shown;
  for (const auto& [name, content] : good) EXPECT_EQ(bytes(docs_ / name), content) << name;
  for (const auto& [name, content] : bad) {
    EXPECT_EQ(bytes(docs_ / name), bytes(testing_support::resource_dir() / name)) << name;
    EXPECT_EQ(bytes(docs_ / (std::string(name) + ".bad")), content) << name;
  }
  // Collects the recovery messages in the order they were logged. Comparing the whole list checks
  // the order, that each bad cache is reported once, and that no good one is reported.
  std::vector<std::string> settled;
  for (const auto& line : run.dump()["log"]) {
    const std::string text = line.get<std::string>();
    // Matches the middle of the message, so it finds the line whichever cache is named.
    if (text.find(" does not decode; kept aside as ") != std::string::npos) settled.push_back(text);
  }
  EXPECT_EQ(settled,
            (std::vector<std::string>{
                "cache keno_data_info.json does not decode; kept aside as keno_data_info.json.bad",
                "cache super66_data_info.json does not decode; kept aside as "
                "super66_data_info.json.bad"}));
}

TEST_F(StartupFiles, ResourcesWithoutSeedsStillStartAndReachLastDraw) {
  // A broken install: nothing to seed from. Start-up logs it and goes on with empty stores.
  const fs::path empty = testing_support::make_temp_dir("lumbora-noseed");
  // Calls run_lumbora directly because run_offline has no way to pass add_resources. The address
  // that refuses connections must then be given here as well.
  auto run = testing_support::run_lumbora(
      "wait 3000\ndump s.json\nquit\n",
      {.args = {"--resources", empty.string(), "--feed-base", "https://127.0.0.1:9"},
       .documents = docs_,
       .add_resources = false});
  // Removed before the first ASSERT, which would otherwise return from the test and leave the
  // folder behind.
  fs::remove_all(empty);
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  EXPECT_EQ(run.dump()["scene"], "scr_home");
  // One line for each file in kSeeded, the database included.
  EXPECT_EQ(shell_test::count_log(run.dump(), "seed file missing from the resources: ", true), 20u);
  // A seed that is missing must not leave an empty or partial file in its place.
  EXPECT_TRUE(fs::is_empty(docs_));
}

// A damaged favourites database: kept aside, a fresh one seeded, and the player told once,
// over whatever screen is up, in the language of the device.
TEST_F(StartupFiles, DamagedDatabaseIsKeptAsideAndThePlayerToldOnce) {
  // One repeated byte, so the header that SQLite files begin with is absent and the file cannot
  // pass for a database.
  const std::string damaged(3000, '\x5a');
  ASSERT_TRUE(engine::replace_file_atomically(docs_ / "db.sqlite", damaged));
  const std::pair<const char*, const char*> languages[] = {
      {"en-AU",
       "Your saved favourites could not be read. The damaged file has been kept aside and a new "
       "list started."},
      {"zh-Hant-TW", "無法讀取心水組合。損壞的檔案已另行保留，並已開始新列表。"}};
  for (const auto& [language, message] : languages) {
    SCOPED_TRACE(language);
    // The passes share one documents folder, and the one before has already replaced the damaged
    // file with a seed. Later passes put the damage back and remove the old ".bad" copy, so that
    // the new copy can take that same name.
    if (std::string(language) != "en-AU") {
      fs::remove(docs_ / "db.sqlite.bad");
      ASSERT_TRUE(engine::replace_file_atomically(docs_ / "db.sqlite", damaged));
    }
    auto run = run_offline("wait 3500\ndump state.json\nquit\n", {"--language", language}, docs_);
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    EXPECT_EQ(run.dump()["scene"], "scr_home");
    // Exactly one dialog, and the message exactly once: neither repeated nor shown in a second
    // language.
    EXPECT_EQ(shell_test::named(run.dump(), "confirm").size(), 1u);
    EXPECT_EQ(shell_test::with_text(run.dump(), message).size(), 1u);
    EXPECT_EQ(bytes(docs_ / "db.sqlite.bad"), damaged);
    // The new list is the shipped database byte for byte; nothing is carried over from the damaged
    // file.
    EXPECT_EQ(bytes(docs_ / "db.sqlite"), bytes(testing_support::resource_dir() / "db.sqlite"));
  }
  // The next launch finds a sound database: nothing more to say.
  auto again = run_offline("wait 3500\ndump state.json\nquit\n", {}, docs_);
  ASSERT_EQ(again.exit_code, 0) << again.stderr_text;
  EXPECT_TRUE(shell_test::named(again.dump(), "confirm").empty());
  // A sound database must also be silent in the log, although the ".bad" copy from the last pass
  // is still in the folder.
  EXPECT_EQ(shell_test::count_log(again.dump(), "favourites:", true), 0u);
}

// A leftover has a dot, the name of a seeded file, another dot and six letters or digits. Each
// kept name breaks that pattern in one place: a name that is not seeded, an ending of three
// letters, or no leading dot. Loosening the match would delete files that are not the app's own.
TEST_F(StartupFiles, TemporaryFilesLeftByAnEarlierRunAreRemoved) {
  const std::string stale[] = {".hot_monwed.json.Qw3rTy", ".db.sqlite.a1B2c3",
                               ".keno_data_info.json.000000"};
  const std::string kept[] = {".notes.txt.Qw3rTy", ".hot_monwed.json.tmp",
                              "hot_monwed.json.Qw3rTy"};
  // Each stream is a temporary, so it is flushed and closed at the end of its statement, before
  // the app starts.
  for (const auto& name : stale) std::ofstream(docs_ / name) << "[{\"draw_no\":";
  for (const auto& name : kept) std::ofstream(docs_ / name) << "not ours";
  auto run = run_offline("dump state.json\nquit\n", {}, docs_);
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  for (const auto& name : stale) EXPECT_FALSE(engine::exists_at(docs_ / name)) << name;
  for (const auto& name : kept) EXPECT_EQ(bytes(docs_ / name), "not ours") << name;
  // Three lines for three leftovers; the kept files are not reported as removed.
  EXPECT_EQ(
      shell_test::count_log(run.dump(), "removed a temporary file left by an earlier run: ", true),
      3u);
}

// A FIFO at a cache path (or at the database's) would hold start-up in `open` for good.
TEST_F(StartupFiles, FifosAtFilePathsDoNotHoldStartUp) {
  // Opening a FIFO for reading blocks until something opens it for writing, and nothing here ever
  // does.
  for (const char* name : {"powerball_data_info.json", "hot_monwed.json", "db.sqlite"})
    ASSERT_EQ(mkfifo((docs_ / name).c_str(), 0600), 0) << name;
  // The timeout bounds the run, since a start-up stuck in `open` would not end by itself.
  auto run =
      testing_support::run_lumbora("wait 3000\ndump state.json\nquit\n",
                                   {.documents = docs_, .timeout = std::chrono::seconds(30)});
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  EXPECT_EQ(run.dump()["scene"], "scr_home");
  // The seed is shown for this run; the FIFOs stay where they are.
  EXPECT_FALSE(shell_test::with_text(run.dump(), "Draw Number:1140").empty());
  // The files must still be FIFOs: start-up may neither replace them with the seed nor move them
  // aside.
  for (const char* name : {"powerball_data_info.json", "hot_monwed.json", "db.sqlite"})
    EXPECT_EQ(fs::status(docs_ / name).type(), fs::file_type::fifo) << name;
}

}  // namespace
