#include "data/cache.hpp"

#include <fstream>
#include <system_error>

#include "engine/core/log.hpp"

namespace data {

namespace fs = std::filesystem;

bool seed_file(const engine::Folders& folders, std::string_view name) {
  const fs::path target = folders.documents / name;
  if (std::ifstream(target, std::ios::binary).is_open()) return true;
  auto seed = engine::read_file(folders.resources / name);
  if (!seed) {
    engine::log("seed file missing from the resources: " + std::string(name));
    return false;
  }
  return engine::replace_file_atomically(target, *seed);
}

std::optional<std::string> json_file(std::string_view name, const fs::path& directory) {
  return engine::read_file(directory / name);
}

std::string bad_file_name(std::string_view name) {
  return std::string(name) + ".bad";
}

namespace {

template <class List, class Decode>
std::optional<List> load(const engine::Folders& folders, std::string_view name, Decode decode) {
  const fs::path file = folders.documents / name;
  std::optional<std::string> bytes = engine::read_file(file);
  if (bytes) {
    if (auto list = decode(*bytes)) return list;
  }
  // The seed copy is checked first: without a good replacement the file stays as it is.
  auto seed = engine::read_file(folders.resources / name);
  std::optional<List> list = seed ? decode(*seed) : std::nullopt;
  if (!list) {
    engine::log("seed file missing from the resources or broken: " + std::string(name));
    return std::nullopt;
  }
  if (bytes) {
    std::error_code ec;
    fs::rename(file, folders.documents / bad_file_name(name), ec);
    if (ec) {
      // A bad file that cannot be moved aside is not overwritten either.
      engine::log("cache " + std::string(name) +
                  " does not decode and cannot be moved aside: " + ec.message());
      return list;
    }
    engine::log("cache " + std::string(name) + " does not decode; kept aside as " +
                bad_file_name(name));
  }
  if (!engine::replace_file_atomically(file, *seed))
    engine::log("cannot restore the cache " + std::string(name) + " from its seed copy");
  return list;
}

}  // namespace

std::optional<DrawList> load_draw_cache(const engine::Folders& folders, std::string_view name) {
  return load<DrawList>(folders, name, decode_draws);
}
std::optional<PrizeList> load_prize_cache(const engine::Folders& folders, std::string_view name) {
  return load<PrizeList>(folders, name, decode_prizes);
}
std::optional<HotList> load_hot_cache(const engine::Folders& folders, std::string_view name) {
  return load<HotList>(folders, name, decode_hot_numbers);
}

}  // namespace data
