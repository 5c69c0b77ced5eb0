// The app killed with SIGKILL at random moments while it seeds the documents folder, checks the
// favourites database and replaces caches with the local results server's answers. After every
// kill each cache file is absent, the seed's bytes or a served answer's bytes; db.sqlite passes
// SQLite's integrity check and holds every favourite saved before; a damaged database is still
// there, whole, under its own name or the one it was moved aside to. Then a run to the end
// heals whatever the kills left.
//
// LUMBORA_CRASH_RUNS sets the number of kills (tools/test.sh --long asks for many more).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <set>
#include <vector>

#include "data/catalogue.hpp"
#include "data/database.hpp"
#include "engine/files/files.hpp"
#include "tests/support/app_runner.hpp"
#include "tests/support/paths.hpp"
#include "tests/support/results_server.hpp"

namespace {
namespace fs = std::filesystem;
using testing_support::ResultsServer;

int crash_runs() {
  const char* n = std::getenv("LUMBORA_CRASH_RUNS");
  return n && std::atoi(n) > 0 ? std::atoi(n) : 36;
}

std::vector<std::string> cache_names() {
  std::vector<std::string> names;
  for (const data::GameEntry& g : data::games()) {
    for (std::string_view cache : {g.results.cache, g.prizes.cache, g.hot.cache})
      if (!cache.empty()) names.emplace_back(cache);
  }
  return names;
}

std::string integrity(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "pragma integrity_check;", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    else
      result = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return result;
}

// Each favourite as "draw_type:no1,no2,...".
std::multiset<std::string> favourites(const fs::path& file) {
  std::multiset<std::string> rows;
  auto db = data::Database::open(file);
  if (!db) return rows;
  for (const auto& r : db->list_favourites()) {
    std::string row = std::to_string(r.draw_type) + ":";
    for (const auto& n : r.no)
      if (n) row += std::to_string(*n) + ",";
    rows.insert(row);
  }
  return rows;
}

// How long after `since` the file was last written.
std::chrono::microseconds modified_since(const fs::path& file,
                                         std::chrono::system_clock::time_point since) {
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0) return std::chrono::microseconds::zero();
  const auto at = std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds(info.st_mtim.tv_sec) +
          std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
  return std::max(std::chrono::microseconds::zero(),
                  std::chrono::duration_cast<std::chrono::microseconds>(at - since));
}

class CrashSafety : public ::testing::Test {
 protected:
  void SetUp() override { docs_ = testing_support::make_temp_dir("lumbora-crash"); }
  void TearDown() override { fs::remove_all(docs_); }

  testing_support::AppRun run(const ResultsServer& server,
                              std::optional<std::chrono::microseconds> kill_after) {
    return testing_support::run_lumbora("settle 20000\nquit\n",
                                        {.args = {"--ca-file", ResultsServer::ca_file().string()},
                                         .documents = docs_,
                                         .feed_base = server.base_url(),
                                         .timeout = std::chrono::seconds(60),
                                         .kill_after = kill_after});
  }

  void wipe() {
    for (const auto& entry : fs::directory_iterator(docs_)) fs::remove_all(entry.path());
  }

  fs::path docs_;
};

TEST_F(CrashSafety, KillsAtRandomMomentsLoseNothingAndLeaveNothingHalfWritten) {
  ResultsServer server;
  const fs::path seeds = testing_support::resource_dir();
  const fs::path served = ResultsServer::default_data_dir();
  const std::vector<std::string> caches = cache_names();

  // When a whole run from an empty folder writes its files, and how long it takes, from the
  // quickest of five runs: the first also warms the system's caches, and now and then the
  // local server holds a request for a second. A slower run is killed all the same; windows
  // taken from a slow run would let most runs end before their kill. Most kills fall while
  // files are being written, the rest anywhere in the run.
  auto whole_us = std::chrono::microseconds::max();
  auto first_write_us = std::chrono::microseconds::zero();
  auto last_write_us = std::chrono::microseconds::zero();
  for (int i = 0; i < 5; ++i) {
    wipe();
    const auto wall = std::chrono::system_clock::now();
    const auto start = std::chrono::steady_clock::now();
    auto whole = run(server, std::nullopt);
    ASSERT_EQ(whole.exit_code, 0) << whole.stderr_text;
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    auto first = std::chrono::microseconds::max(), last = std::chrono::microseconds::zero();
    for (const auto& entry : fs::directory_iterator(docs_)) {
      const auto at = modified_since(entry.path(), wall);
      first = std::min(first, at);
      last = std::max(last, at);
    }
    if (took < whole_us) {
      whole_us = took;
      first_write_us = first;
      last_write_us = std::min(last, took);
    }
  }
  wipe();
  auto kill_moment = [&](int k, std::mt19937& random) {
    const bool while_writing = k % 4 != 3;
    const int64_t from = while_writing ? std::max<int64_t>(0, first_write_us.count() - 1000) : 0;
    const int64_t to = while_writing ? last_write_us.count() + 1000 : whole_us.count() * 11 / 10;
    return std::chrono::microseconds(
        std::uniform_int_distribution<int64_t>(from, std::max(from, to))(random));
  };

  std::mt19937 random(20240613);
  std::multiset<std::string> saved;  // the favourites in db.sqlite before each run
  const std::string damaged_db(8192, '\x17');
  int killed = 0;
  for (int k = 0; k < crash_runs(); ++k) {
    SCOPED_TRACE("run " + std::to_string(k));
    if (k % 4 == 0) {
      wipe();  // a first launch: everything is seeded
      saved.clear();
    }
    const bool damage = k % 4 == 2;
    if (damage) {
      ASSERT_TRUE(engine::replace_file_atomically(docs_ / "db.sqlite", damaged_db));
      saved.clear();
    } else if (engine::exists_at(docs_ / "db.sqlite") &&
               engine::read_file(docs_ / "db.sqlite") != damaged_db) {
      // A favourite saved by this run's predecessor, as the checking screen would.
      auto db = data::Database::open(docs_ / "db.sqlite");
      ASSERT_TRUE(db);
      const std::vector<int> numbers = {k % 45 + 1, 46, 47};
      ASSERT_TRUE(db->save_favourite(7, numbers));
      saved.insert("7:" + std::to_string(numbers[0]) + ",46,47,");
    }

    auto r = run(server, kill_moment(k, random));
    killed += r.exit_code == -1;
    if (r.exit_code != -1) {
      ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    }

    for (const std::string& name : caches) {
      SCOPED_TRACE(name);
      const auto bytes = engine::read_file(docs_ / name);
      if (!bytes) {
        EXPECT_FALSE(engine::exists_at(docs_ / name));
        continue;
      }
      EXPECT_TRUE(bytes == engine::read_file(seeds / name) ||
                  bytes == engine::read_file(served / name))
          << "neither the seed nor a served answer";
      // A torn write would have shown up as a bad cache kept aside by a later start-up.
      EXPECT_FALSE(engine::exists_at(docs_ / (name + ".bad")));
    }

    const bool damaged_in_place = engine::read_file(docs_ / "db.sqlite") == damaged_db;
    if (damage || engine::exists_at(docs_ / "db.sqlite.bad")) {
      // The damaged file is somewhere, whole: still in place, or kept aside.
      EXPECT_TRUE(damaged_in_place || engine::read_file(docs_ / "db.sqlite.bad") == damaged_db);
    }
    if (damaged_in_place) continue;  // killed before the check: the next run heals it
    if (engine::exists_at(docs_ / "db.sqlite")) {
      EXPECT_EQ(integrity(docs_ / "db.sqlite"), "ok");
      EXPECT_EQ(favourites(docs_ / "db.sqlite"), saved);
    } else {
      EXPECT_TRUE(saved.empty()) << "db.sqlite is gone with the favourites saved in it";
    }
    if (engine::exists_at(docs_ / "db.sqlite.bad")) fs::remove(docs_ / "db.sqlite.bad");
  }
  EXPECT_GT(killed, crash_runs() / 4) << "too few runs were killed before their end";

  // A run to the end after the last kill: what is left behind is cleaned and every fetched
  // cache holds its answer.
  auto healed = run(server, std::nullopt);
  ASSERT_EQ(healed.exit_code, 0) << healed.stderr_text;
  for (const auto& entry : fs::directory_iterator(docs_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_NE(name.front(), '.') << "a temporary file is left: " << name;
  }
  for (const data::GameEntry& g : data::games()) {
    EXPECT_EQ(engine::read_file(docs_ / g.results.cache),
              engine::read_file(served / g.results.cache))
        << g.results.cache;
  }
  EXPECT_EQ(integrity(docs_ / "db.sqlite"), "ok");
  std::cout << "[ crashes ] " << killed << " of " << crash_runs()
            << " runs killed before their end; files are written from " << first_write_us.count()
            << " to " << last_write_us.count() << " us of a " << whole_us.count() << " us run"
            << std::endl;
}

}  // namespace
