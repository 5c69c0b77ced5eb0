#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "data/records.hpp"
#include "engine/files/files.hpp"
#include "engine/net/http.hpp"

namespace data {

// The largest cache file read: what the network accepts as an answer. A larger one is a bad
// cache, never read into memory.
inline constexpr size_t kMaxCacheBytes = engine::kMaxBodyBytes;

// Makes sure `name` exists in the documents directory: only when nothing has that name there
// is the resource copy written to it, byte for byte. Whatever is there (readable or not, a
// regular file or not) is left alone. True when something has the name afterwards.
[[nodiscard]] bool seed_file(const engine::Folders& folders, std::string_view name);

// The whole content of `name` in `directory`, or nothing when it cannot be read, is not a
// regular file, or is larger than kMaxCacheBytes.
[[nodiscard]] std::optional<std::string> json_file(std::string_view name,
                                                   const std::filesystem::path& directory);

// Loads a cache file of the documents directory into a store's list.
// - A file that does not decode (empty, truncated, not JSON, not a non-empty array of objects
//   that carry what the screens show) or is larger than kMaxCacheBytes is moved aside to
//   `name` + ".bad" (or ".bad.2", ... : nothing is ever replaced) and its seed copy written in
//   its place.
// - A missing file is seeded.
// - A file that is there but cannot be read, or is not a regular file, is left as it is and
//   logged; the seed copy is used in memory for this run.
// Nothing only when the seed copy does not decode either.
[[nodiscard]] std::optional<DrawList> load_draw_cache(const engine::Folders& folders,
                                                      std::string_view name);
[[nodiscard]] std::optional<PrizeList> load_prize_cache(const engine::Folders& folders,
                                                        std::string_view name);
[[nodiscard]] std::optional<HotList> load_hot_cache(const engine::Folders& folders,
                                                    std::string_view name);

// A load in two halves, for caches large enough to be read on another thread: reading and
// decoding the file (which changes nothing and logs nothing, so any thread may do it), then,
// on the thread that loads, settling what becomes of a file that did not decode, as above.
// load_draw_cache(f, n) is settle_draw_cache(f, n, read_draw_cache(f, n)).
template <class List>
struct CacheRead {
  engine::FileRead::Status status = engine::FileRead::Status::missing;
  std::string reason;        // why the file could not be read, when it could not
  std::optional<List> list;  // what it decoded to; nothing when it was read but did not
};
[[nodiscard]] CacheRead<DrawList> read_draw_cache(const engine::Folders& folders,
                                                  std::string_view name);
[[nodiscard]] std::optional<DrawList> settle_draw_cache(const engine::Folders& folders,
                                                        std::string_view name,
                                                        CacheRead<DrawList> read);

// The name a bad cache file is first kept under.
std::string bad_file_name(std::string_view name);

}  // namespace data
