#include "data/database.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <vector>

#include "tests/data/temp_dir.hpp"

namespace {

using data::Database;
using data_tests::TempDir;

// A database file made from the schema the build ships.
std::filesystem::path make_db(const TempDir& dir, bool with_table = true) {
  const auto file = dir / "db.sqlite";
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  std::string sql =
      with_table ? *data_tests::slurp(testing_support::source_dir() / "resources" / "schema.sql")
                 : "create table other (x integer);";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  return file;
}

// What is stored, as SQLite sees it: "draw_no|typeof(draw_date)|no1..no10|draw_type" per row.
std::vector<std::string> raw_rows(Database& db) {
  std::vector<std::string> rows;
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db.handle(),
                     "select typeof(draw_date), typeof(no1), typeof(no7), typeof(no10) from draw "
                     "order by draw_no;",
                     -1, &stmt, nullptr);
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    std::string row;
    for (int c = 0; c < 4; ++c)
      row += std::string(c ? "," : "") + (const char*)sqlite3_column_text(stmt, c);
    rows.push_back(row);
  }
  sqlite3_finalize(stmt);
  return rows;
}

std::vector<std::optional<int64_t>> numbers(const data::FavouriteRecord& r) {
  return {r.no.begin(), r.no.end()};
}

TEST(Favourites, SaveListDelete) {
  TempDir dir;
  auto db = Database::open(make_db(dir));
  ASSERT_TRUE(db);
  EXPECT_TRUE(db->list_favourites().empty());  // empty table

  using N = std::vector<int>;
  using O = std::optional<int64_t>;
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
  EXPECT_EQ(raw[0], "null,integer,null,null");
  EXPECT_EQ(raw[2], "null,integer,integer,null");
  EXPECT_EQ(raw[4], "null,integer,integer,integer");

  // Delete removes only its row; an unknown draw_no changes nothing.
  EXPECT_TRUE(db->delete_favourite(rows[1].draw_no));
  EXPECT_TRUE(db->delete_favourite(999999));
  auto after = db->list_favourites();
  ASSERT_EQ(after.size(), rows.size() - 1);
  EXPECT_EQ(after[0].draw_no, rows[0].draw_no);
  EXPECT_EQ(after[1].draw_no, rows[2].draw_no);

  // A new favourite gets a key above every row in the table.
  EXPECT_TRUE(db->save_favourite(2, N{7}));
  EXPECT_GT(db->list_favourites().back().draw_no, rows.back().draw_no);
}

TEST(Favourites, SurviveReopening) {
  TempDir dir;
  auto file = make_db(dir);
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
    ASSERT_TRUE(db);
    EXPECT_FALSE(db->save_favourite(1, std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(db->delete_favourite(1));
    EXPECT_TRUE(db->list_favourites().empty());
  }
  TempDir dir2;
  auto file = make_db(dir2);
  auto db = Database::open(file);
  // Another connection holds the database locked: the write cannot happen.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "begin exclusive;", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(db->save_favourite(1, std::vector<int>{1, 2, 3, 4, 5, 6}));
  sqlite3_exec(other, "rollback;", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(db->list_favourites().empty());
  // More numbers than columns is refused, not cut short.
  EXPECT_FALSE(db->save_favourite(7, std::vector<int>(11, 1)));
  EXPECT_TRUE(db->save_favourite(1, std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(Favourites, OpeningAMissingFileCreatesNothing) {
  TempDir dir;
  EXPECT_FALSE(Database::open(dir / "db.sqlite"));
  EXPECT_FALSE(std::filesystem::exists(dir / "db.sqlite"));
}

}  // namespace
