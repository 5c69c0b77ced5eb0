#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "data/records.hpp"
#include "engine/files/files.hpp"

namespace data {

// Makes sure `name` exists in the documents directory: a file that can be opened there is
// left alone; otherwise the resource copy is written to it, byte for byte. True when the file
// is there afterwards.
bool seed_file(const engine::Folders& folders, std::string_view name);

// The whole content of `name` in `directory`, or nothing when it cannot be opened.
std::optional<std::string> json_file(std::string_view name, const std::filesystem::path& directory);

// Loads a cache file of the documents directory into a store's list. A file that is missing or
// does not decode (empty, truncated, not JSON, not a non-empty array of objects) is replaced by
// its seed copy from the resources; a bad file is first moved aside to `name` + ".bad" so that
// nothing is lost. Nothing only when the seed copy does not decode either.
std::optional<DrawList> load_draw_cache(const engine::Folders& folders, std::string_view name);
std::optional<PrizeList> load_prize_cache(const engine::Folders& folders, std::string_view name);
std::optional<HotList> load_hot_cache(const engine::Folders& folders, std::string_view name);

// The name a bad cache file is kept under.
std::string bad_file_name(std::string_view name);

}  // namespace data
