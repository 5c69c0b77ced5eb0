#include "data/database.hpp"

#include <array>
#include <cstring>
#include <set>

#include "data/cache.hpp"
#include "data/sqlite_library.hpp"
#include "engine/core/log.hpp"

namespace data {
namespace {

constexpr const char* kInsert =
    "insert into draw (draw_date, no1, no2, no3, no4, no5, no6, draw_type, no7, no8, no9, no10) "
    "values (:draw_date, :no1, :no2, :no3, :no4, :no5, :no6, :draw_type, :no7, :no8, :no9, "
    ":no10);";
// The same with the row's key given; an unbound key is NULL, which takes a new one.
constexpr const char* kRestore =
    "insert into draw (draw_no, draw_date, no1, no2, no3, no4, no5, no6, draw_type, no7, no8, "
    "no9, no10) values (:draw_no, :draw_date, :no1, :no2, :no3, :no4, :no5, :no6, :draw_type, "
    ":no7, :no8, :no9, :no10);";
constexpr const char* kSelect = "select * from draw;";
constexpr int kBusyMs = 3000;  // another connection writing: wait this long for it
constexpr const char* kDelete = "delete from draw where draw_no = :draw_no;";

// SQLite's functions. Each way in below (Database::open, check_database, open_favourites) has
// loaded the library first and goes no further when it cannot be. They are looked up once:
// a list of many sets calls them for every column of every row.
const SqliteLibrary& sqlite() {
  static const SqliteLibrary* const library = [] {
    std::string why;
    return sqlite_library(why);
  }();
  return *library;
}

// A prepared statement, finalised when it goes.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite().finalize(stmt); }
};

void log_failure(sqlite3* db, const char* what) {
  engine::log(std::string("favourites: ") + what + " failed: " + sqlite().errmsg(db));
}

bool prepare(sqlite3* db, const char* sql, Statement& s, const char* what) {
  if (sqlite().prepare_v2(db, sql, -1, &s.stmt, nullptr) == SQLITE_OK) return true;
  log_failure(db, what);
  return false;
}

bool bind_int(sqlite3_stmt* stmt, const std::string& name, int64_t value) {
  int index = sqlite().bind_parameter_index(stmt, name.c_str());
  return index > 0 && sqlite().bind_int64(stmt, index, value) == SQLITE_OK;
}

}  // namespace

std::unique_ptr<Database> Database::open(const std::filesystem::path& file) {
  if (std::string why; !sqlite_library(why)) {
    engine::log("favourites: cannot open " + file.string() + ": " + why);
    return nullptr;
  }
  sqlite3* db = nullptr;
  int rc = sqlite().open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    engine::log("favourites: cannot open " + file.string() + ": " +
                (db ? sqlite().errmsg(db) : sqlite().errstr(rc)));
    sqlite().close(db);
    return nullptr;
  }
  // Another instance of the app may be writing the same file: a statement waits for it a
  // little rather than fail at once with "database is locked".
  sqlite().busy_timeout(db, kBusyMs);
  return std::unique_ptr<Database>(new Database(db));
}

Database::~Database() {
  sqlite().close(db_);
}

bool Database::save_favourite(int draw_type, std::span<const int> numbers) {
  if (numbers.size() > 10) return false;
  Statement s;
  if (!prepare(db_, kInsert, s, "save")) return false;
  bool bound = bind_int(s.stmt, ":draw_type", draw_type);
  for (size_t i = 0; i < numbers.size(); ++i)
    bound = bound && bind_int(s.stmt, ":no" + std::to_string(i + 1), numbers[i]);
  if (!bound) return false;
  if (sqlite().step(s.stmt) != SQLITE_DONE) {
    log_failure(db_, "save");
    return false;
  }
  return true;
}

std::optional<int64_t> Database::restore_favourite(const FavouriteRecord& set) {
  for (const bool same_key : {true, false}) {
    Statement s;
    if (!prepare(db_, kRestore, s, "restore")) return std::nullopt;
    bool bound = bind_int(s.stmt, ":draw_type", set.draw_type);
    if (same_key) bound = bound && bind_int(s.stmt, ":draw_no", set.draw_no);
    for (size_t i = 0; i < set.no.size(); ++i) {
      if (set.no[i]) bound = bound && bind_int(s.stmt, ":no" + std::to_string(i + 1), *set.no[i]);
    }
    if (!bound) return std::nullopt;
    const int rc = sqlite().step(s.stmt);
    if (rc == SQLITE_DONE) return same_key ? set.draw_no : sqlite().last_insert_rowid(db_);
    // Its key taken meanwhile (by a set saved since, in another run): under a new one.
    if (!same_key || sqlite().extended_errcode(db_) != SQLITE_CONSTRAINT_PRIMARYKEY) {
      log_failure(db_, "restore");
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::vector<FavouriteRecord> Database::list_favourites() {
  std::vector<FavouriteRecord> rows;
  Statement s;
  if (!prepare(db_, kSelect, s, "list")) return rows;
  const int columns = sqlite().column_count(s.stmt);
  int rc;
  while ((rc = sqlite().step(s.stmt)) == SQLITE_ROW) {
    FavouriteRecord row;
    for (int c = 0; c < columns; ++c) {
      std::string_view name = sqlite().column_name(s.stmt, c);
      int type = sqlite().column_type(s.stmt, c);
      bool is_number = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
      int64_t value = sqlite().column_int64(s.stmt, c);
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
  if (!bind_int(s.stmt, ":draw_no", draw_no)) return false;
  if (sqlite().step(s.stmt) != SQLITE_DONE) {
    log_failure(db_, "delete");
    return false;
  }
  return true;
}

namespace {

constexpr const char* kFileName = "db.sqlite";
// The columns of `draw`, as the seed declares them.
struct Column {
  const char* name;
  const char* type;
};
constexpr std::array<Column, 13> kColumns = {{{"draw_no", "INTEGER PRIMARY KEY"},
                                              {"draw_date", "TEXT"},
                                              {"no1", "INTEGER"},
                                              {"no2", "INTEGER"},
                                              {"no3", "INTEGER"},
                                              {"no4", "INTEGER"},
                                              {"no5", "INTEGER"},
                                              {"no6", "INTEGER"},
                                              {"no7", "INTEGER"},
                                              {"no8", "INTEGER"},
                                              {"no9", "INTEGER"},
                                              {"no10", "INTEGER"},
                                              {"draw_type", "INTEGER"}}};
// SQLite keeps a transaction's journal beside the database under its name plus these.
constexpr const char* kJournalSuffixes[] = {"-journal", "-wal", "-shm"};
constexpr int kCheckBusyMs = 500;  // another connection holding a lock: wait this long

// Errors that say the file is not a sound database, as opposed to one that cannot be looked
// at just now.
bool means_damaged(int rc) {
  // The low byte of an extended code is its primary code: SQLITE_CORRUPT_VTAB, 267, becomes 11,
  // SQLITE_CORRUPT.
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

DatabaseCheck verdict(int rc, sqlite3* db) {
  return {means_damaged(rc) ? DatabaseCheck::Verdict::damaged : DatabaseCheck::Verdict::unavailable,
          db ? sqlite().errmsg(db) : sqlite().errstr(rc)};
}

// The columns `draw` has: SQLITE_DONE once they are read, else the error that stopped it.
int draw_columns(sqlite3* db, std::set<std::string>& names) {
  Statement s;
  int rc =
      sqlite().prepare_v2(db, "select name from pragma_table_info('draw');", -1, &s.stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite().step(s.stmt)) == SQLITE_ROW) {
    if (const auto* name = reinterpret_cast<const char*>(sqlite().column_text(s.stmt, 0)))
      names.insert(name);
  }
  return rc;
}

DatabaseCheck check_open(sqlite3* db) {
  sqlite().busy_timeout(db, kCheckBusyMs);
  {
    Statement s;
    int rc = sqlite().prepare_v2(db, "pragma quick_check;", -1, &s.stmt, nullptr);
    if (rc != SQLITE_OK) return verdict(rc, db);
    std::string problems;
    while ((rc = sqlite().step(s.stmt)) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite().column_text(s.stmt, 0));
      const std::string line = text ? text : "";
      if (line != "ok") problems += (problems.empty() ? "" : "; ") + line;
    }
    if (rc != SQLITE_DONE) return verdict(rc, db);
    if (!problems.empty()) return {DatabaseCheck::Verdict::damaged, "quick check: " + problems};
  }
  std::set<std::string> present;
  if (const int rc = draw_columns(db, present); rc != SQLITE_DONE) return verdict(rc, db);
  std::set<std::string> missing;
  for (const Column& c : kColumns)
    if (!present.contains(c.name)) missing.insert(c.name);
  if (missing.size() == kColumns.size()) return {DatabaseCheck::Verdict::damaged, "no table draw"};
  // The key cannot be added to a table: without it no row could be told apart.
  if (missing.contains("draw_no"))
    return {DatabaseCheck::Verdict::damaged, "table draw lacks its key draw_no"};
  if (missing.empty()) return {DatabaseCheck::Verdict::sound, ""};
  DatabaseCheck older{DatabaseCheck::Verdict::older, "table draw lacks the columns"};
  const char* separator = " ";
  for (const Column& c : kColumns) {
    if (!missing.contains(c.name)) continue;
    older.reason += separator + std::string(c.name);
    separator = ", ";
  }
  return older;
}

// The first name NAME.bad, NAME.bad.2, ... that neither the file nor its journals have yet.
std::optional<std::filesystem::path> free_aside_name(const std::filesystem::path& file) {
  for (int n = 1; n <= 1000; ++n) {
    std::filesystem::path aside = file;
    aside += n == 1 ? ".bad" : ".bad." + std::to_string(n);
    // A name is free only if its journal names are too: a leftover db.sqlite.bad-wal rules out
    // db.sqlite.bad, so that two sets never mix.
    bool taken = engine::exists_at(aside);
    for (const char* suffix : kJournalSuffixes)
      taken = taken || engine::exists_at(aside.string() + suffix);
    if (!taken) return aside;
  }
  return std::nullopt;
}

// Moves a damaged database aside with its journals. The journals go first: a journal left
// behind would be played back into the fresh copy that takes the file's place.
std::optional<std::filesystem::path> move_database_aside(const std::filesystem::path& file,
                                                         std::string& reason) {
  auto aside = free_aside_name(file);
  if (!aside) {
    reason = "no free name to keep it under";
    return std::nullopt;
  }
  for (const char* suffix : kJournalSuffixes) {
    const std::string journal = file.string() + suffix;
    if (!engine::exists_at(journal)) continue;
    engine::FileResult moved = engine::rename_without_replacing(journal, aside->string() + suffix);
    if (!moved) {
      // Leaving here keeps the database itself in place, so no fresh copy is seeded over it.
      reason = "cannot move " + std::filesystem::path(journal).filename().string() + ": " +
               moved.reason();
      return std::nullopt;
    }
  }
  engine::FileResult moved = engine::rename_without_replacing(file, *aside);
  if (!moved) {
    reason = moved.reason();
    return std::nullopt;
  }
  return aside;
}

// SQLite names a database's journal after it (db.sqlite-journal) and refuses a path longer
// than its limit: a database whose journal's path is longer opens, and then fails every write.
bool too_long_for_sqlite(const std::filesystem::path& file) {
  const sqlite3_vfs* vfs = sqlite().vfs_find(nullptr);
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(file, ec);
  const size_t journal = (ec ? file : full).native().size() + std::strlen(kJournalSuffixes[0]);
  return vfs != nullptr && journal > static_cast<size_t>(vfs->mxPathname);
}

// Adds the columns an older `draw` lacks, all or none. The rows stay as they are, the new
// columns empty in them, as in a row saved without those numbers. What is missing is looked
// at again inside the transaction: another instance may have added them meanwhile.
bool add_columns(sqlite3* db, std::string& reason) {
  auto fail = [&] {
    reason = sqlite().errmsg(db);
    sqlite().exec(db, "rollback;", nullptr, nullptr, nullptr);
    return false;
  };
  if (sqlite().exec(db, "begin immediate;", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
  std::set<std::string> present;
  if (draw_columns(db, present) != SQLITE_DONE) return fail();
  std::string sql;
  for (const Column& c : kColumns)
    if (!present.contains(c.name))
      sql += std::string("alter table draw add column ") + c.name + " " + c.type + ";";
  sql += "commit;";
  if (sqlite().exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
  return true;
}

}  // namespace

DatabaseCheck check_database(const std::filesystem::path& file) {
  // SQLite would block reading a FIFO, and has no business with a folder or a device.
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (ec || status.type() == std::filesystem::file_type::not_found)
    return {DatabaseCheck::Verdict::unavailable, ec ? ec.message() : "missing"};
  if (status.type() != std::filesystem::file_type::regular)
    return {DatabaseCheck::Verdict::unavailable, "not a regular file"};
  if (std::string why; !sqlite_library(why)) return {DatabaseCheck::Verdict::unavailable, why};
  sqlite3* db = nullptr;
  const int rc = sqlite().open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  DatabaseCheck check = rc == SQLITE_OK ? check_open(db) : verdict(rc, db);
  sqlite().close(db);
  return check;
}

OpenedFavourites open_favourites(const engine::Folders& folders) {
  OpenedFavourites opened;
  const std::filesystem::path file = folders.documents / kFileName;
  // Start-up has seeded it already; a file still missing has no seed to come from.
  if (!engine::exists_at(file)) return opened;
  if (std::string why; !sqlite_library(why)) {
    engine::log("favourites: " + why + "; db.sqlite not opened");
    return opened;
  }
  if (too_long_for_sqlite(file)) {
    engine::log(
        "favourites: the path of db.sqlite is too long for SQLite (its journal's would "
        "pass " +
        std::to_string(sqlite().vfs_find(nullptr)->mxPathname) +
        " bytes): every save would fail; not opened");
    return opened;
  }
  const DatabaseCheck check = check_database(file);
  switch (check.verdict) {
    case DatabaseCheck::Verdict::sound:
      break;
    case DatabaseCheck::Verdict::older: {
      opened.db = Database::open(file);
      std::string reason;
      if (!opened.db) return opened;
      if (add_columns(opened.db->handle(), reason))
        engine::log("favourites: db.sqlite's " + check.reason + "; added, its rows kept");
      else
        engine::log("favourites: db.sqlite's " + check.reason + " and they cannot be added: " +
                    reason + "; its rows can be listed, not saved to");
      return opened;
    }
    case DatabaseCheck::Verdict::unavailable:
      engine::log(std::string("favourites: db.sqlite cannot be checked (") + check.reason +
                  "); left as it is");
      // A FIFO or a folder is never handed to SQLite, which would wait on it or fail later;
      // nor a name that cannot even be looked up (a link to itself).
      if (std::error_code ec; !std::filesystem::is_regular_file(file, ec)) return opened;
      break;
    case DatabaseCheck::Verdict::damaged: {
      std::string reason;
      opened.kept_as = move_database_aside(file, reason);
      if (!opened.kept_as) {
        engine::log("favourites: db.sqlite is damaged (" + check.reason +
                    ") and cannot be moved aside: " + reason);
        break;
      }
      engine::log("favourites: db.sqlite is damaged (" + check.reason + "); kept aside as " +
                  opened.kept_as->filename().string() + ", a fresh one seeded");
      if (!seed_file(folders, kFileName)) return opened;
      break;
    }
  }
  opened.db = Database::open(file);
  return opened;
}

}  // namespace data
