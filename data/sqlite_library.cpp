/*
 * Binds the SQLite functions at run time instead of linking to them. sqlite_library() hands load()
 * to engine::load_once, and load() opens the shared library, then fills the function table one
 * symbol at a time.
 */
#include "data/sqlite_library.hpp"

#include "engine/core/shared_library.hpp"

namespace data {
namespace {

// The ABI's name: the one the build's headers describe.
constexpr const char* kSoname = "libsqlite3.so.0";

using Loaded = engine::LoadedLibrary<SqliteLibrary>;

Loaded load() {
  Loaded l;
  void* handle = engine::open_shared_library(kSoname, l.why);
  // Without a handle there is nothing to search, and the reason is already in l.why.
  if (!handle) return l;
  const auto find = [&](const char* name, auto& out) {
    return engine::find_function(handle, kSoname, name, out, l.why);
  };
  SqliteLibrary& f = l.functions;
  // In the lines below, find() stands before "&& ok" so that it runs even after an earlier
  // failure; the other order would skip the remaining lookups. One missing function is enough to
  // make ok false.
  bool ok = find("sqlite3_open_v2", f.open_v2);
  ok = find("sqlite3_close", f.close) && ok;
  ok = find("sqlite3_busy_timeout", f.busy_timeout) && ok;
  ok = find("sqlite3_errmsg", f.errmsg) && ok;
  ok = find("sqlite3_errstr", f.errstr) && ok;
  ok = find("sqlite3_extended_errcode", f.extended_errcode) && ok;
  ok = find("sqlite3_exec", f.exec) && ok;
  ok = find("sqlite3_prepare_v2", f.prepare_v2) && ok;
  ok = find("sqlite3_finalize", f.finalize) && ok;
  ok = find("sqlite3_step", f.step) && ok;
  ok = find("sqlite3_bind_parameter_index", f.bind_parameter_index) && ok;
  ok = find("sqlite3_bind_int64", f.bind_int64) && ok;
  ok = find("sqlite3_column_count", f.column_count) && ok;
  ok = find("sqlite3_column_name", f.column_name) && ok;
  ok = find("sqlite3_column_type", f.column_type) && ok;
  ok = find("sqlite3_column_int64", f.column_int64) && ok;
  ok = find("sqlite3_column_text", f.column_text) && ok;
  ok = find("sqlite3_last_insert_rowid", f.last_insert_rowid) && ok;
  ok = find("sqlite3_vfs_find", f.vfs_find) && ok;
  l.ok = ok;
  return l;
}

}  // namespace

// load is a template argument, not a call: load_once decides when it runs.
const SqliteLibrary* sqlite_library(std::string& why) {
  return engine::load_once<SqliteLibrary, load>(why);
}

}  // namespace data
