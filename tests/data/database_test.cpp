/*
 * Checks the favourites store against real SQLite files in temporary folders, first through an
 * open Database (save, list, delete, restore, failed writes), then through check_database and
 * open_favourites, which judge the file at start-up. Starting files are made with the plain
 * sqlite3 calls, from the shipped schema or from hand-written SQL, so a test can set up states the
 * store itself would not produce. The start-up tests share a fixture: its resources folder holds
 * the empty database that seeds a fresh one, and its documents folder holds the working file that
 * each test fills, damages or locks. A connection has to be closed before the file's bytes are
 * compared or replaced, and the log is cleared before its lines are counted.
 */
#include "data/database.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <functional>
#include <random>
#include <vector>

#include "engine/core/log.hpp"
#include "tests/data/temp_dir.hpp"

namespace {

using data::Database;
using data_tests::TempDir;

// A database file made from the schema the build ships.
std::filesystem::path make_db(const TempDir& dir, bool with_table = true) {
  const auto file = dir / "db.sqlite";
  sqlite3* db = nullptr;
  // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
  // returning a path cannot do.
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // Without the table the file is still a valid SQLite database, so a failure seen later comes
  // from the missing `draw` and not from an unreadable file.
  std::string sql =
      with_table ? *data_tests::slurp(testing_support::source_dir() / "resources" / "schema.sql")
                 : "create table other (x integer);";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  return file;
}

// What is stored, as SQLite sees it: "draw_no|typeof(draw_date)|no1..no10|draw_type" per row.
std::vector<std::string> raw_rows(Database& db) {
  // Each row becomes four storage types joined by commas, for draw_date, no1, no7 and no10: a set
  // of six numbers gives "null,integer,null,null".
  std::vector<std::string> rows;
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db.handle(),
                     "select typeof(draw_date), typeof(no1), typeof(no7), typeof(no10) from draw "
                     "order by draw_no;",
                     -1, &stmt, nullptr);
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    std::string row;
    // typeof gives the text "null" for an empty column, so an unused column still yields a word to
    // append.
    for (int c = 0; c < 4; ++c)
      row += std::string(c ? "," : "") + (const char*)sqlite3_column_text(stmt, c);
    rows.push_back(row);
  }
  // The statement must be finalized before the connection closes, as sqlite3_close refuses while
  // one is outstanding.
  sqlite3_finalize(stmt);
  return rows;
}

std::vector<std::optional<int64_t>> numbers(const data::FavouriteRecord& r) {
  // Copies all the number columns, the empty ones too, so an expected list has to spell out ten
  // entries.
  return {r.no.begin(), r.no.end()};
}

TEST(Favourites, SaveListDelete) {
  TempDir dir;
  auto db = Database::open(make_db(dir));
  ASSERT_TRUE(db);
  EXPECT_TRUE(db->list_favourites().empty());  // empty table

  using N = std::vector<int>;
  using O = std::optional<int64_t>;
  // Marks a column that must read back as empty, which differs from a stored 0.
  const O _ = std::nullopt;
  struct Case {
    const char* what;
    int draw_type;
    N in;
    std::vector<O> out;
  };
  const Case cases[] = {
      {"powerball", 1, {3, 9, 14, 22, 31, 40}, {3, 9, 14, 22, 31, 40, _, _, _, _}},
      {"the same set again", 1, {3, 9, 14, 22, 31, 40}, {3, 9, 14, 22, 31, 40, _, _, _, _}},
      {"oz lotto fills no7", 3, {1, 2, 3, 4, 5, 6, 45}, {1, 2, 3, 4, 5, 6, 45, _, _, _}},
      {"super 66 digits by position, 0 is real",
       5,
       {0, 9, 0, 1, 0, 7},
       {0, 9, 0, 1, 0, 7, _, _, _, _}},
      {"keno fills no1 to no10",
       7,
       {1, 8, 16, 23, 40, 41, 55, 62, 79, 80},
       {1, 8, 16, 23, 40, 41, 55, 62, 79, 80}},
      {"a partial set leaves the rest empty", 7, {5, 6}, {5, 6, _, _, _, _, _, _, _, _}},
  };
  // Saving in table order is what lets row i of the list, and of raw_rows, be compared with
  // cases[i] below.
  for (const Case& c : cases) EXPECT_TRUE(db->save_favourite(c.draw_type, c.in)) << c.what;

  auto rows = db->list_favourites();
  ASSERT_EQ(rows.size(), std::size(cases));
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(rows[i].draw_type, cases[i].draw_type);
    EXPECT_EQ(numbers(rows[i]), cases[i].out);
    if (i > 0) {
      EXPECT_GT(rows[i].draw_no, rows[i - 1].draw_no);  // in saving order
    }
  }
  // Numbers are stored as integers, unused columns and draw_date as NULL.
  auto raw = raw_rows(*db);
  // Rows 0, 2 and 4 are the sets of six, seven and ten numbers: no7 is filled from the second of
  // these on, no10 only in the last.
  EXPECT_EQ(raw[0], "null,integer,null,null");
  EXPECT_EQ(raw[2], "null,integer,integer,null");
  EXPECT_EQ(raw[4], "null,integer,integer,integer");

  // Delete removes only its row; an unknown draw_no changes nothing.
  EXPECT_TRUE(db->delete_favourite(rows[1].draw_no));
  // True means that the statement ran, not that a row was removed.
  EXPECT_TRUE(db->delete_favourite(999999));
  auto after = db->list_favourites();
  ASSERT_EQ(after.size(), rows.size() - 1);
  EXPECT_EQ(after[0].draw_no, rows[0].draw_no);
  EXPECT_EQ(after[1].draw_no, rows[2].draw_no);

  // A new favourite gets a key above every row in the table.
  EXPECT_TRUE(db->save_favourite(2, N{7}));
  // The last of the earlier rows is still stored and has the largest key, so the new key must
  // exceed it.
  EXPECT_GT(db->list_favourites().back().draw_no, rows.back().draw_no);
}

// An undone delete puts the set back under its own key, so that it keeps its place; when a
// set saved since (by another run) has taken that key, under a new one.
TEST(Favourites, ARestoredSetKeepsItsKeyUnlessItWasTaken) {
  TempDir dir;
  auto db = Database::open(make_db(dir));
  ASSERT_TRUE(db);
  // The sets are {1, 11}, {2, 12} and {3, 13}, so each can be recognised by its numbers after keys
  // have moved.
  for (int n : {1, 2, 3}) ASSERT_TRUE(db->save_favourite(1, std::vector<int>{n, 10 + n}));
  const auto sets = db->list_favourites();
  ASSERT_EQ(sets.size(), 3u);

  ASSERT_TRUE(db->delete_favourite(sets[1].draw_no));
  // The third set still holds the largest key, so no new set could have taken the middle one and
  // the restore gets it back.
  EXPECT_EQ(db->restore_favourite(sets[1]), sets[1].draw_no);
  auto now = db->list_favourites();
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(now[1].draw_no, sets[1].draw_no);
  EXPECT_EQ(now[1].no, sets[1].no);
  EXPECT_EQ(now[1].draw_type, 1);

  // Deleting the last set lowers the largest key by one step; the next save counts up from there
  // and lands on the freed key.
  ASSERT_TRUE(db->delete_favourite(sets[2].draw_no));
  ASSERT_TRUE(db->save_favourite(4, std::vector<int>{7}));  // takes the freed, largest key
  // Confirms that the key really is taken; otherwise the restore below would not meet the
  // conflict.
  ASSERT_EQ(db->list_favourites().back().draw_no, sets[2].draw_no);
  const auto key = db->restore_favourite(sets[2]);
  ASSERT_TRUE(key);
  EXPECT_GT(*key, sets[2].draw_no);
  now = db->list_favourites();
  ASSERT_EQ(now.size(), 4u);
  // The restored set now comes last, behind the type 4 set that sits at its old key.
  EXPECT_EQ(now.back().no, sets[2].no);
  EXPECT_EQ(now[2].draw_type, 4);
}

TEST(Favourites, SurviveReopening) {
  TempDir dir;
  auto file = make_db(dir);
  // The temporary Database is destroyed at the end of this statement, so the next line reads what
  // reached the file through a new connection.
  ASSERT_TRUE(Database::open(file)->save_favourite(4, std::vector<int>{1, 2, 3, 4, 5, 6}));
  auto rows = Database::open(file)->list_favourites();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].draw_type, 4);
  EXPECT_EQ(rows[0].no[5], 6);
}

TEST(Favourites, FailedWritesReportFailure) {
  TempDir dir;
  {
    // A database without the table `draw`.
    auto db = Database::open(make_db(dir, false));
    // Opening does not require the table; its absence shows only when a statement needs it.
    ASSERT_TRUE(db);
    EXPECT_FALSE(db->save_favourite(1, std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(db->delete_favourite(1));
    // A list that cannot be read comes back empty, the same as a table without rows.
    EXPECT_TRUE(db->list_favourites().empty());
  }
  TempDir dir2;
  auto file = make_db(dir2);
  auto db = Database::open(file);
  // Another connection holds the database locked: the write cannot happen.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // An exclusive transaction takes its lock at once, without waiting for a first write.
  ASSERT_EQ(sqlite3_exec(other, "begin exclusive;", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(db->save_favourite(1, std::vector<int>{1, 2, 3, 4, 5, 6}));
  sqlite3_exec(other, "rollback;", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // Read after the lock is gone, so an empty list shows that the refused save stored nothing.
  EXPECT_TRUE(db->list_favourites().empty());
  // More numbers than columns is refused, not cut short.
  EXPECT_FALSE(db->save_favourite(7, std::vector<int>(11, 1)));
  // The same connection still saves after both refusals, the lock and the eleven numbers for ten
  // columns.
  EXPECT_TRUE(db->save_favourite(1, std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(Favourites, OpeningAMissingFileCreatesNothing) {
  TempDir dir;
  // sqlite3_open with its default flags would create the file, so both the failed open and the
  // file's absence are checked.
  EXPECT_FALSE(Database::open(dir / "db.sqlite"));
  EXPECT_FALSE(std::filesystem::exists(dir / "db.sqlite"));
}

// The favourites database as start-up finds it, in every way it can be broken.
class FavouritesAtStartUp : public ::testing::Test {
 protected:
  // Members are initialised in the order declared, so both folders must come before `folders` and
  // `file`, which are built from their paths.
  TempDir resources, documents;
  engine::Folders folders{resources.path(), documents.path()};
  std::filesystem::path file = documents / "db.sqlite";

  void SetUp() override {
    // Only the resources folder gets a database here; the documents folder starts empty.
    make_db(resources);
    engine::set_log_echo(false);
    engine::clear_log();
  }
  void TearDown() override { engine::set_log_echo(true); }

  // A database with enough favourites to fill several pages.
  std::string db_with_favourites() {
    std::filesystem::copy_file(resources / "db.sqlite", file,
                               std::filesystem::copy_options::overwrite_existing);
    auto db = Database::open(file);
    // One transaction around all the saves, which run on this same connection, spares a commit to
    // disk for each of the 400.
    EXPECT_EQ(sqlite3_exec(db->handle(), "begin;", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int i = 0; i < 400; ++i)
      EXPECT_TRUE(db->save_favourite(7, std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, i}));
    EXPECT_EQ(sqlite3_exec(db->handle(), "commit;", nullptr, nullptr, nullptr), SQLITE_OK);
    // Closes the connection before the file is read, so the bytes returned are those of a database
    // at rest.
    db.reset();
    return *data_tests::slurp(file);
  }
};

TEST_F(FavouritesAtStartUp, ASoundDatabaseIsOpenedAsItIs) {
  const std::string bytes = db_with_favourites();
  EXPECT_EQ(data::check_database(file).verdict, data::DatabaseCheck::Verdict::sound);
  auto opened = data::open_favourites(folders);
  ASSERT_TRUE(opened.db);
  EXPECT_FALSE(opened.kept_as);
  EXPECT_EQ(opened.db->list_favourites().size(), 400u);
  opened.db.reset();
  // Checking, opening and listing a sound database must not change a single byte of it.
  EXPECT_EQ(data_tests::slurp(file), bytes);
  EXPECT_TRUE(engine::log_lines().empty());
}

TEST_F(FavouritesAtStartUp, EachDamagedKindIsKeptAsideAndAFreshOneSeeded) {
  struct Case {
    const char* what;
    std::function<std::string(std::string)> damage;  // from the bytes of a sound database
  };
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(7);
  const Case cases[] = {
      {"random bytes",
       [&](std::string good) {
         for (char& c : good) c = static_cast<char>(random());
         return good;
       }},
      {"truncated", [](std::string good) { return good.substr(0, good.size() / 2 + 100); }},
      {"zero length", [](std::string) { return std::string(); }},
      {"a damaged page",
       [](std::string good) {
         // Bytes 4096 to 8191 are overwritten while page 1, with the file header, stays whole: the
         // file still looks like a database from its start.
         const size_t page = 4096;  // the schema's page size: page 2 is the table's root
         for (size_t i = page; i < 2 * page; ++i) good[i] = static_cast<char>(i * 31);
         return good;
       }},
      {"no table draw", [](std::string) { return std::string(); }},
      {"its key missing", [](std::string) { return std::string(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(file);
    // The case before left db.sqlite.bad behind; if it stayed, this case's copy would be named
    // db.sqlite.bad.2.
    for (const auto& entry : std::filesystem::directory_iterator(documents.path()))
      std::filesystem::remove(entry.path());
    const std::string good = db_with_favourites();
    std::string bad = c.damage(good);
    // These two are well-formed databases with the wrong tables, so they are built with SQL and
    // the empty string from `damage` is replaced by the file's bytes.
    if (std::string(c.what) == "no table draw" || std::string(c.what) == "its key missing") {
      // The sound database must go first, or sqlite3_open would open it and its existing table
      // `draw` would remain.
      std::filesystem::remove(file);
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
      const char* sql = std::string(c.what) == "no table draw"
                            ? "create table other (x integer);"
                            : "create table draw (draw_date text, no1 integer, draw_type integer);";
      ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
      bad = *data_tests::slurp(file);
    } else {
      data_tests::write_text(file, bad);
    }
    // The check only reports; the file stays where it is for open_favourites to move.
    EXPECT_EQ(data::check_database(file).verdict, data::DatabaseCheck::Verdict::damaged);

    engine::clear_log();
    auto opened = data::open_favourites(folders);
    ASSERT_TRUE(opened.kept_as);
    EXPECT_EQ(*opened.kept_as, documents / "db.sqlite.bad");
    EXPECT_EQ(data_tests::slurp(documents / "db.sqlite.bad"), bad);  // nothing is lost
    ASSERT_EQ(engine::log_lines().size(), 1u);
    // The reason between the brackets depends on the damage, so only the text around it is
    // compared.
    EXPECT_TRUE(engine::log_lines()[0].starts_with("favourites: db.sqlite is damaged ("))
        << engine::log_lines()[0];
    EXPECT_TRUE(
        engine::log_lines()[0].ends_with("); kept aside as db.sqlite.bad, a fresh one seeded"))
        << engine::log_lines()[0];
    // A fresh one in its place, where saving works again.
    ASSERT_TRUE(opened.db);
    EXPECT_TRUE(opened.db->list_favourites().empty());
    EXPECT_TRUE(opened.db->save_favourite(1, std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(opened.db->list_favourites().size(), 1u);
    opened.db.reset();
    // Next time it is sound: nothing more is moved.
    EXPECT_FALSE(data::open_favourites(folders).kept_as);
  }
}

// A table of an older version, without columns added since, holds rows that read by name: they
// are kept, the columns added, and saving works again. Only what cannot be read is damaged.
TEST_F(FavouritesAtStartUp, AnOlderTableKeepsItsRowsAndGainsTheColumnsItLacks) {
  const std::string number_columns =
      "no1 integer, no2 integer, no3 integer, no4 integer, "
      "no5 integer, no6 integer";
  struct Case {
    const char* what;
    std::string columns;  // besides draw_no, no1 to no6 and draw_type
    // Starts with a space because it is appended directly after "lacks the columns" in the
    // expected log line.
    const char* lacks;
  };
  const Case cases[] = {
      {"no no10", "draw_date text, no7 integer, no8 integer, no9 integer", " no10"},
      {"no draw_date", "no7 integer, no8 integer, no9 integer, no10 integer", " draw_date"},
      {"no no7 to no10", "draw_date text", " no7, no8, no9, no10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(file);
    sqlite3* old = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &old), SQLITE_OK);
    // draw_type comes before the columns of the case, so their positions differ from table to
    // table and only reading by name works.
    const std::string sql = "create table draw (draw_no integer primary key, " + number_columns +
                            ", draw_type integer, " + c.columns + ");" +
                            "insert into draw (no1, no2, no3, no4, no5, no6, draw_type) values "
                            "(1, 2, 3, 4, 5, 6, 1), (0, 9, 8, 7, 6, 5, 5);";
    ASSERT_EQ(sqlite3_exec(old, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(old);
    const auto check = data::check_database(file);
    // A missing number or date column gives `older`, whereas a missing draw_no, as tested above,
    // gives `damaged`.
    EXPECT_EQ(check.verdict, data::DatabaseCheck::Verdict::older) << check.reason;

    engine::clear_log();
    auto opened = data::open_favourites(folders);
    EXPECT_FALSE(opened.kept_as);
    ASSERT_TRUE(opened.db);
    EXPECT_EQ(engine::log_lines(),
              std::vector<std::string>{"favourites: db.sqlite's table draw lacks the columns" +
                                       std::string(c.lacks) + "; added, its rows kept"});
    auto rows = opened.db->list_favourites();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].draw_type, 1);
    EXPECT_EQ(rows[0].no[5], 6);
    EXPECT_EQ(rows[1].draw_type, 5);
    EXPECT_EQ(rows[1].no[0], 0);
    // The insert never sets no7, so it reads as empty whether the column was there before or has
    // just been added.
    EXPECT_FALSE(rows[1].no[6]);
    // Ten numbers fill every number column, so the save would fail if one were still lacking.
    EXPECT_TRUE(opened.db->save_favourite(7, std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    rows = opened.db->list_favourites();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].no[9], 10);
    opened.db.reset();
    // The added columns are in the file itself, so the next start finds nothing left to add.
    EXPECT_EQ(data::check_database(file).verdict, data::DatabaseCheck::Verdict::sound);
    EXPECT_FALSE(engine::exists_at(documents / "db.sqlite.bad"));
  }
}

TEST_F(FavouritesAtStartUp, AnEarlierDamagedCopyIsNeverReplaced) {
  data_tests::write_text(documents / "db.sqlite.bad", "the first");
  data_tests::write_text(file, "the second, not a database either............................");
  auto opened = data::open_favourites(folders);
  ASSERT_TRUE(opened.kept_as);
  // The first copy keeps its name and the new one takes the next number.
  EXPECT_EQ(*opened.kept_as, documents / "db.sqlite.bad.2");
  EXPECT_EQ(data_tests::slurp(documents / "db.sqlite.bad"), "the first");
  EXPECT_TRUE(opened.db);
}

// What cannot be looked at just now may be sound: it is left in place, never moved aside.
TEST_F(FavouritesAtStartUp, ALockedOrNonRegularFileIsLeftAlone) {
  const std::string bytes = db_with_favourites();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "begin exclusive;", nullptr, nullptr, nullptr), SQLITE_OK);
  auto locked = data::check_database(file);
  // A lock says nothing about the contents, so the verdict is neither sound nor damaged.
  EXPECT_EQ(locked.verdict, data::DatabaseCheck::Verdict::unavailable) << locked.reason;
  EXPECT_FALSE(data::open_favourites(folders).kept_as);
  sqlite3_exec(other, "rollback;", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // Compared once the lock is released; the refused attempt must have left the bytes as they were.
  EXPECT_EQ(data_tests::slurp(file), bytes);

  // mkfifo fails if the path exists, so the database has to be removed first.
  std::filesystem::remove(file);
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  auto fifo = data::open_favourites(folders);  // would wait for a writer if SQLite read it
  EXPECT_FALSE(fifo.db);
  EXPECT_FALSE(fifo.kept_as);
  // Asking for the type does not open the pipe, so this cannot block, and it shows that no seeded
  // file took its place.
  EXPECT_EQ(std::filesystem::status(file).type(), std::filesystem::file_type::fifo);
}

}  // namespace
