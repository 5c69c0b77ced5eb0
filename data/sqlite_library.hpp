#pragma once
#include <sqlite3.h>

#include <string>

namespace data {

// SQLite's functions as the favourites database uses them. The library is loaded the first
// time a database is looked at, once the first frame is out: its loading and the binding of
// its symbols cost the program's start nothing.
struct SqliteLibrary {
  decltype(&::sqlite3_open_v2) open_v2;
  decltype(&::sqlite3_close) close;
  decltype(&::sqlite3_busy_timeout) busy_timeout;
  decltype(&::sqlite3_errmsg) errmsg;
  decltype(&::sqlite3_errstr) errstr;
  decltype(&::sqlite3_extended_errcode) extended_errcode;
  decltype(&::sqlite3_exec) exec;
  decltype(&::sqlite3_prepare_v2) prepare_v2;
  decltype(&::sqlite3_finalize) finalize;
  decltype(&::sqlite3_step) step;
  decltype(&::sqlite3_bind_parameter_index) bind_parameter_index;
  decltype(&::sqlite3_bind_int64) bind_int64;
  decltype(&::sqlite3_column_count) column_count;
  decltype(&::sqlite3_column_name) column_name;
  decltype(&::sqlite3_column_type) column_type;
  decltype(&::sqlite3_column_int64) column_int64;
  decltype(&::sqlite3_column_text) column_text;
  decltype(&::sqlite3_last_insert_rowid) last_insert_rowid;
  decltype(&::sqlite3_vfs_find) vfs_find;
};

// The library, loaded once per process; null when it cannot be, with the reason in `why`. Any
// thread.
const SqliteLibrary* sqlite_library(std::string& why);

}  // namespace data
