// Results that say whether something failed must be looked at: every call below ignores one,
// and the compiler must say so for each line marked "must be used" (checked by
// check_ignored_results.cmake). Built with -DLOOK_AT_RESULTS, the same calls compile silently.
#include <vector>

#include "data/cache.hpp"
#include "data/database.hpp"
#include "data/records.hpp"
#include "engine/files/files.hpp"

#ifdef LOOK_AT_RESULTS
#define IGNORED(call) (void)(call)
#else
#define IGNORED(call) call
#endif

void ignore_results(const std::filesystem::path& p, const engine::Folders& folders,
                    data::Database& db) {
  std::string reason;
  const std::vector<int> numbers = {1, 2, 3};
  IGNORED(engine::replace_file_atomically(p, ""));  // must be used
  IGNORED(engine::rename_without_replacing(p, p));  // must be used
  IGNORED(engine::move_aside(p, reason));           // must be used
  IGNORED(engine::read_file(p));                    // must be used
  IGNORED(engine::read_regular_file(p));            // must be used
  IGNORED(engine::ensure_private_dir(p));           // must be used
  IGNORED(data::seed_file(folders, "x"));           // must be used
  IGNORED(data::json_file("x", p));                 // must be used
  IGNORED(data::decode_draws(""));                  // must be used
  IGNORED(data::decode_prizes(""));                 // must be used
  IGNORED(data::decode_hot_numbers(""));            // must be used
  IGNORED(data::load_draw_cache(folders, "x"));     // must be used
  IGNORED(data::load_prize_cache(folders, "x"));    // must be used
  IGNORED(data::load_hot_cache(folders, "x"));      // must be used
  IGNORED(data::Database::open(p));                 // must be used
  IGNORED(db.save_favourite(1, numbers));           // must be used
  IGNORED(db.delete_favourite(1));                  // must be used
  IGNORED(data::check_database(p));                 // must be used
  IGNORED(data::open_favourites(folders));          // must be used
}
