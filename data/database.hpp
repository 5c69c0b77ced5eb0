#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/files/files.hpp"

struct sqlite3;

namespace data {

// A saved favourite set as read back from the table `draw`. draw_date is not carried.
struct FavouriteRecord {
  int64_t draw_no = 0;
  int draw_type = 0;
  std::array<std::optional<int64_t>, 10> no;  // no[0] is `no1`; empty where nothing is stored
};

// The favourites store: the open connection to db.sqlite and its three operations. The app
// never creates, alters or drops a table; the seed file already holds `draw`.
class Database {
 public:
  // Opens an existing database file for reading and writing; nothing when it cannot be opened
  // (a missing file is not created).
  [[nodiscard]] static std::unique_ptr<Database> open(const std::filesystem::path& file);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Adds one row: draw_type and the values for no1 onward (at most ten; fewer leave the rest
  // empty). False when nothing was written.
  [[nodiscard]] bool save_favourite(int draw_type, std::span<const int> numbers);
  // Every row, in draw_no order; empty when there are none (or the table cannot be read).
  std::vector<FavouriteRecord> list_favourites();
  // Puts a set back as it was read (an undone delete): under its own draw_no, or under a new
  // one when another row has taken it since. The draw_no it now has; nothing when nothing was
  // written.
  [[nodiscard]] std::optional<int64_t> restore_favourite(const FavouriteRecord& set);
  // Removes the row with that draw_no (none: nothing changes). False when the statement failed.
  [[nodiscard]] bool delete_favourite(int64_t draw_no);

  sqlite3* handle() const { return db_; }

 private:
  explicit Database(sqlite3* db) : db_(db) {}
  sqlite3* db_;
};

// What a look at a favourites database file found.
struct DatabaseCheck {
  enum class Verdict {
    sound,        // it opens, passes SQLite's quick check and holds `draw` with its columns
    older,        // sound, but its `draw` (with its key) lacks columns a later version added
    damaged,      // not a database, corrupt, or without the table or its key `draw_no`
    unavailable,  // it cannot be looked at now (missing, unreadable, locked, not a regular
                  // file): it may well be sound
  };
  Verdict verdict = Verdict::unavailable;
  std::string reason;  // what was wrong, when not sound
};
[[nodiscard]] DatabaseCheck check_database(const std::filesystem::path& file);

// Start-up's favourites database: db.sqlite of the documents folder (seeded already) checked
// and opened. An older one has the columns it lacks added (its rows are kept as they are, the
// new columns empty in them). A damaged one is moved aside, never deleted (to db.sqlite.bad, or
// .bad.2 and so on, with its journal files beside it under the same name), and a fresh copy seeded
// from the resources in its place. One that is unavailable is left as it is. Every step that
// goes wrong is logged.
struct OpenedFavourites {
  std::unique_ptr<Database> db;                  // null when none could be opened
  std::optional<std::filesystem::path> kept_as;  // where a damaged file was moved
};
[[nodiscard]] OpenedFavourites open_favourites(const engine::Folders& folders);

}  // namespace data
