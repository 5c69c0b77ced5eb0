// The app against a hostile world: answers that lie about their length or carry a field of
// megabytes, names that cannot be looked up, an older favourites table, a second instance on
// the same documents folder, a closed log pipe, a stop signal. Black-box: the built app,
// the local results server.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "data/catalogue.hpp"
#include "engine/files/files.hpp"
#include "tests/app/shell_run.hpp"
#include "tests/support/dump_query.hpp"
#include "tests/support/paths.hpp"
#include "tests/support/results_server.hpp"

namespace fs = std::filesystem;
using testing_support::ResultsServer;

namespace {

constexpr const char* kPowerball = "/lumbora/data/aus_draw_result_by_type.php?&draw_type=1";

// A run to Last Draw once every answer is in, against `server`, in fresh documents.
testing_support::AppRun run_against(const ResultsServer& server) {
  return testing_support::run_lumbora(
      "wait 3100\nsettle 30000\nwait 100\ndump state.json\nquit\n",
      {.args = {"--feed-base", server.base_url(), "--ca-file", ResultsServer::ca_file().string()}});
}

class HostileWorld : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::make_temp_dir("lumbora-hostile"); }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return dir_ / name;
  }
  fs::path dir_;
};

// The seed's latest Powerball draw, which Last Draw shows while no answer has replaced it.
constexpr const char* kSeedPowerball = "Draw Number:1140";

// What an ordinary run holds at most, for the runs below to be set against: the most of two
// runs, since one run's high-water mark differs from the next's by a little.
long ordinary_peak_kib() {
  static const long peak = [] {
    long most = 0;
    for (int i = 0; i < 2; ++i) {
      ResultsServer server;
      auto run = run_against(server);
      EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
      most = std::max(most, run.peak_resident_kib);
    }
    return most;
  }();
  return peak;
}

// A server that announces 32 MiB and sends 100 bytes of `[{{{{…` once made the app make room
// for the records of 32 MiB, and touch it: gigabytes. Memory follows the bytes that arrive.
TEST_F(HostileWorld, ALengthThatLiesLargeCostsNoMemoryBeforeItsBytesArrive) {
  const fs::path body = write("lying.json", "[" + std::string(99, '{'));
  ResultsServer server({.faults = {"--body", kPowerball, body.string(), "--length", kPowerball,
                                   std::to_string(32u << 20)}});
  auto run = run_against(server);
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  EXPECT_EQ(shell_test::count_log(run.dump(), "Network error!"), 1u);
  EXPECT_FALSE(shell_test::with_text(run.dump(), kSeedPowerball).empty());
  const long ordinary = ordinary_peak_kib();
  RecordProperty("peak_kib", std::to_string(run.peak_resident_kib));
  RecordProperty("ordinary_peak_kib", std::to_string(ordinary));
  EXPECT_LE(run.peak_resident_kib, ordinary + 4 * 1024)
      << "peak " << run.peak_resident_kib << " KiB against an ordinary run's " << ordinary;
}

// A Powerball answer whose one draw_date no screen can show is refused: 10 MB long (which
// once took seconds to decode and, shown, a gigabyte to draw), or holding a NUL (which cut the
// date where it was drawn). The last good draws stay, and the answer costs memory in
// proportion to its bytes only.
TEST_F(HostileWorld, AnAnswerWithAFieldNoScreenCanShowIsRefused) {
  for (const std::string& date :
       {std::string(10u << 20, '7'), std::string(R"(2018-03-22\u0000 x)")}) {
    const bool long_one = date.size() > 100;
    SCOPED_TRACE(long_one ? "10 MB" : "a NUL");
    const fs::path body = write(
        "answer.json", R"([{"draw_no":"2","draw_date":")" + date +
                           R"(","no1":"3"},{"draw_no":"1","draw_date":"2018-03-22","no1":"3"}])");
    ResultsServer server({.faults = {"--body", kPowerball, body.string()}});
    auto run = run_against(server);
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    EXPECT_EQ(shell_test::count_log(run.dump(), "Network error!"), 1u);
    EXPECT_FALSE(shell_test::with_text(run.dump(), kSeedPowerball).empty());
    EXPECT_EQ(engine::read_file(run.documents / "powerball_data_info.json"),
              engine::read_file(testing_support::resource_dir() / "powerball_data_info.json"));
    if (!long_one) continue;
    // The body itself, its decoders' index of it and the cache's temporary file's pages: a
    // few times its size.
    const long ordinary = ordinary_peak_kib();
    RecordProperty("peak_kib", std::to_string(run.peak_resident_kib));
    EXPECT_LE(run.peak_resident_kib, ordinary + 8 * 10 * 1024)
        << "peak " << run.peak_resident_kib << " KiB against an ordinary run's " << ordinary;
  }
}

constexpr const char* kUnavailable =
    "Your saved favourites cannot be opened. Numbers you save now will not be kept.";

// Names that cannot be looked up: db.sqlite and a cache as links to themselves once stopped
// every launch with a filesystem error; a documents path too long for SQLite's journal made
// every save fail unseen. Each now starts, shows the caches it can, leaves the names as they
// are, and says once that favourites cannot be kept.
TEST_F(HostileWorld, NamesThatCannotBeLookedUpDoNotStopStartUp) {
  struct Case {
    std::string what;
    fs::path documents;
  };
  std::string deep = (dir_ / "long").string();
  while (deep.size() < 500)
    deep += "/" + std::string(std::min<size_t>(100, 500 - deep.size()), 'd');
  const Case cases[] = {{"links to themselves", dir_ / "loops"},
                        {"a path of 500 characters", deep}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(c.documents);
    const bool loops = c.documents == dir_ / "loops";
    if (loops) {
      for (const char* name : {"db.sqlite", "hot_monwed.json"})
        ASSERT_EQ(symlink(name, (c.documents / name).c_str()), 0);
    }
    auto run = shell_test::run_offline("wait 3500\ndump state.json\nquit\n", {}, c.documents);
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    EXPECT_EQ(run.dump()["scene"], "scr_home");
    EXPECT_FALSE(shell_test::with_text(run.dump(), kSeedPowerball).empty());
    EXPECT_EQ(shell_test::named(run.dump(), "confirm").size(), 1u);
    EXPECT_EQ(shell_test::with_text(run.dump(), kUnavailable).size(), 1u);
    if (loops) {
      EXPECT_EQ(fs::read_symlink(c.documents / "db.sqlite"), "db.sqlite");
      EXPECT_EQ(fs::read_symlink(c.documents / "hot_monwed.json"), "hot_monwed.json");
    }
  }
}

// A run against a server that holds Powerball's answer: the script dumps once the loading
// scene is over, then settles (until the answer is let go), and dumps again.
testing_support::RunningApp start_held(const ResultsServer& server,
                                       testing_support::AppRunOptions options = {}) {
  options.args = {"--feed-base", server.base_url(), "--ca-file", ResultsServer::ca_file().string()};
  return testing_support::start_lumbora(
      "wait 3100\ndump first.json\nsettle 60000\nwait 100\ndump second.json\nquit\n", options);
}

bool logged(const nlohmann::json& dump, std::string_view prefix) {
  return shell_test::count_log(dump, prefix, true) > 0;
}

// Standard error piped into `head -c 600`: once the reader has gone, the next log line (the
// count line of an answer) killed the app with SIGPIPE, halfway through a refresh.
TEST_F(HostileWorld, ALogWhoseReaderHasGoneIsIgnored) {
  ResultsServer server({.faults = {"--hold", kPowerball}});
  int pipe_fds[2];
  ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
  auto app = start_held(server, {.stderr_fd = pipe_fds[1]});
  ::close(pipe_fds[1]);
  ASSERT_TRUE(app.wait_for_dump(0));
  char head[600];
  fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);
  EXPECT_GT(::read(pipe_fds[0], head, sizeof head), 0);
  ::close(pipe_fds[0]);
  server.release(kPowerball);
  auto run = app.finish();
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_TRUE(logged(run.dump(1), "powerball_data_info:"));
  EXPECT_EQ(engine::read_file(run.documents / "powerball_data_info.json"),
            engine::read_file(ResultsServer::default_data_dir() / "powerball_data_info.json"));
}

// SIGTERM or SIGINT (a logout, Ctrl-C) ends the run as the exit dialog does, at once: the loop
// stops, the database is closed, the process exits with 0. It once died of the signal.
TEST_F(HostileWorld, AStopSignalEndsTheRunAsTheExitDialogDoes) {
  for (int signal_number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal_number == SIGTERM ? "SIGTERM" : "SIGINT");
    ResultsServer server({.faults = {"--hold", kPowerball}});
    auto app = start_held(server);
    ASSERT_TRUE(app.wait_for_dump(0));
    ASSERT_EQ(::kill(app.pid(), signal_number), 0);
    auto run = app.finish();
    EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
    EXPECT_NE(run.stderr_text.find(std::string(signal_number == SIGTERM ? "SIGTERM" : "SIGINT") +
                                   ": ending the run as the exit dialog does"),
              std::string::npos)
        << run.stderr_text;
    // Ended in the settle that waited for the held answer: the script went no further.
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_TRUE(run.dumps[1].is_null());
    EXPECT_FALSE(engine::exists_at(run.documents / "db.sqlite-journal"));
  }
}

// Two instances on one documents folder (a desktop user opening the app twice), side by side
// against the local server: the second starts while the first is halfway through writing a
// cache, then each saves a set and lists My Favourite, again and again, while the other does.
// Saves once failed ("database is locked"), lists came up empty, and the second's start-up
// removed the first's live temporary file, losing its cache update.
TEST_F(HostileWorld, TwoInstancesOnOneDocumentsFolderLoseNothing) {
  constexpr int kRounds = 15, kSavesPerRound = 4;
  const fs::path documents = dir_ / "documents";
  ResultsServer server({.faults = {"--hold", kPowerball}});
  // Past the loading scene, each waits for the held answer, then saves and lists in turn.
  std::string script = "wait 3100\ndump start.json\nsettle 60000\ntap name=tab#3\nwait 100\n";
  for (int r = 1; r <= kRounds; ++r) {
    const std::string n = std::to_string(r);
    script += "tap name=lotto_no#" + n + "\n";
    for (int k = 0; k < kSavesPerRound; ++k)
      script += "tap name=btn_save\nwait 50\ntap name=confirm_button\nwait 50\n";
    script += "tap name=tab#5\nwait 100\ndump list" + n + ".json\ntap name=tab#3\nwait 100\n";
  }
  script += "settle 30000\ndump end.json\nquit\n";
  const testing_support::AppRunOptions options{
      .args = {"--feed-base", server.base_url(), "--ca-file", ResultsServer::ca_file().string()},
      .documents = documents};

  auto first = testing_support::start_lumbora(script, options);
  // The first has begun its Powerball cache's temporary file when the second starts. Seeding
  // writes through a temporary file of the same name too, for a moment, before the cache
  // exists: the answer's is the one beside a seeded cache.
  auto temporary_there = [&] {
    std::error_code ec;
    if (!fs::exists(documents / "powerball_data_info.json", ec)) return false;
    for (const auto& entry : fs::directory_iterator(documents, ec))
      if (engine::is_temporary_of(entry.path().filename().string(), "powerball_data_info.json"))
        return true;
    return false;
  };
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!temporary_there() && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(temporary_there());
  auto second = testing_support::start_lumbora(script, options);
  ASSERT_TRUE(second.wait_for_dump(0));
  server.release(kPowerball);
  const testing_support::AppRun runs[] = {first.finish(), second.finish()};

  for (const auto& run : runs) {
    SCOPED_TRACE(&run == &runs[0] ? "first" : "second");
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    // A list shown empty, or a save refused, is what the other instance could cause; a save
    // that is not confirmed logs why ("favourites: save failed: ...").
    for (int r = 1; r <= kRounds; ++r)
      EXPECT_FALSE(shell_test::named(run.dump(static_cast<size_t>(r)), "btn_fav_delete").empty())
          << "round " << r;
    const auto& end = run.dump(static_cast<size_t>(kRounds + 1));
    EXPECT_EQ(shell_test::count_log(end, "cannot write", true), 0u);
    EXPECT_EQ(shell_test::count_log(end, "favourites:", true), 0u);
    EXPECT_EQ(shell_test::count_log(end, "Network error!"), 0u);
  }
  // One of them had the folder to itself; the other left temporary files alone.
  EXPECT_EQ(shell_test::count_log(runs[1].dump(0),
                                  "another run uses the documents folder: temporary files are "
                                  "left alone"),
            1u);
  // Every save is stored, once.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((documents / "db.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  sqlite3_stmt* count = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "select count(*) from draw;", -1, &count, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(count, 0), 2 * kRounds * kSavesPerRound);
  sqlite3_finalize(count);
  sqlite3_close(db);
  // Every cache is a copy the server sent, or the seed.
  for (data::FeedKind kind : data::kFeedKinds) {
    for (const data::FeedOf& f : data::feeds(kind)) {
      const std::string_view cache = f.feed().cache;
      SCOPED_TRACE(std::string(cache));
      const auto bytes = engine::read_file(documents / cache);
      ASSERT_TRUE(bytes);
      EXPECT_TRUE(bytes == engine::read_file(ResultsServer::default_data_dir() / cache) ||
                  bytes == engine::read_file(testing_support::resource_dir() / cache));
    }
  }
  EXPECT_EQ(engine::read_file(documents / "powerball_data_info.json"),
            engine::read_file(ResultsServer::default_data_dir() / "powerball_data_info.json"));
}

}  // namespace
