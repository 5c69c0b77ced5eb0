#include "data/database.hpp"

#include <sqlite3.h>

#include "engine/core/log.hpp"

namespace data {
namespace {

constexpr const char* kInsert =
    "insert into draw (draw_date, no1, no2, no3, no4, no5, no6, draw_type, no7, no8, no9, no10) "
    "values (:draw_date, :no1, :no2, :no3, :no4, :no5, :no6, :draw_type, :no7, :no8, :no9, "
    ":no10);";
constexpr const char* kSelect = "select * from draw;";
constexpr const char* kDelete = "delete from draw where draw_no = :draw_no;";

// A prepared statement, finalised when it goes.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

void log_failure(sqlite3* db, const char* what) {
  engine::log(std::string("favourites: ") + what + " failed: " + sqlite3_errmsg(db));
}

bool prepare(sqlite3* db, const char* sql, Statement& s, const char* what) {
  if (sqlite3_prepare_v2(db, sql, -1, &s.stmt, nullptr) == SQLITE_OK) return true;
  log_failure(db, what);
  return false;
}

bool bind(sqlite3_stmt* stmt, const std::string& name, int64_t value) {
  int index = sqlite3_bind_parameter_index(stmt, name.c_str());
  return index > 0 && sqlite3_bind_int64(stmt, index, value) == SQLITE_OK;
}

}  // namespace

std::unique_ptr<Database> Database::open(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    engine::log("favourites: cannot open " + file.string() + ": " +
                (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    sqlite3_close(db);
    return nullptr;
  }
  return std::unique_ptr<Database>(new Database(db));
}

Database::~Database() {
  sqlite3_close(db_);
}

bool Database::save_favourite(int draw_type, std::span<const int> numbers) {
  if (numbers.size() > 10) return false;
  Statement s;
  if (!prepare(db_, kInsert, s, "save")) return false;
  bool bound = bind(s.stmt, ":draw_type", draw_type);
  for (size_t i = 0; i < numbers.size(); ++i)
    bound = bound && bind(s.stmt, ":no" + std::to_string(i + 1), numbers[i]);
  if (!bound) return false;
  if (sqlite3_step(s.stmt) != SQLITE_DONE) {
    log_failure(db_, "save");
    return false;
  }
  return true;
}

std::vector<FavouriteRecord> Database::list_favourites() {
  std::vector<FavouriteRecord> rows;
  Statement s;
  if (!prepare(db_, kSelect, s, "list")) return rows;
  const int columns = sqlite3_column_count(s.stmt);
  int rc;
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    FavouriteRecord row;
    for (int c = 0; c < columns; ++c) {
      std::string_view name = sqlite3_column_name(s.stmt, c);
      int type = sqlite3_column_type(s.stmt, c);
      bool is_number = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
      int64_t value = sqlite3_column_int64(s.stmt, c);
      if (name == "draw_no") {
        row.draw_no = value;
      } else if (name == "draw_type") {
        row.draw_type = static_cast<int>(value);
      } else if (name.starts_with("no") && is_number) {
        int n = std::atoi(std::string(name.substr(2)).c_str());
        if (n >= 1 && n <= 10 && name == "no" + std::to_string(n))
          row.no[static_cast<size_t>(n - 1)] = value;
      }
    }
    rows.push_back(row);
  }
  if (rc != SQLITE_DONE) log_failure(db_, "list");
  return rows;
}

bool Database::delete_favourite(int64_t draw_no) {
  Statement s;
  if (!prepare(db_, kDelete, s, "delete")) return false;
  if (!bind(s.stmt, ":draw_no", draw_no)) return false;
  if (sqlite3_step(s.stmt) != SQLITE_DONE) {
    log_failure(db_, "delete");
    return false;
  }
  return true;
}

}  // namespace data
