#include "data/cache.hpp"

#include "engine/core/log.hpp"

namespace data {

namespace fs = std::filesystem;

bool seed_file(const engine::Folders& folders, std::string_view name) {
  const fs::path target = folders.documents / name;
  // Whatever is there may hold newer data than the seed, even when it cannot be read now.
  if (engine::exists_at(target)) return true;
  auto seed = engine::read_file(folders.resources / name);
  if (!seed) {
    engine::log("seed file missing from the resources: " + std::string(name));
    return false;
  }
  engine::FileResult written = engine::replace_file_atomically(target, *seed);
  if (!written) engine::log("cannot write " + std::string(name) + ": " + written.reason());
  return static_cast<bool>(written);
}

std::optional<std::string> json_file(std::string_view name, const fs::path& directory) {
  return engine::read_file(directory / name, kMaxCacheBytes);
}

std::string bad_file_name(std::string_view name) {
  return std::string(name) + ".bad";
}

namespace {

// The file's bytes go as soon as they are decoded: only the list is kept.
template <class List, class DecodeInPlace>
CacheRead<List> read_cache(const engine::Folders& folders, std::string_view name,
                           DecodeInPlace decode_in_place) {
  engine::FileRead read =
      engine::read_regular_file(folders.documents / name, kMaxCacheBytes, kDecodePadding);
  CacheRead<List> out{read.status, std::move(read.reason), std::nullopt};
  if (read) out.list = decode_in_place(read.bytes);
  return out;
}

template <class List, class Decode>
std::optional<List> settle(const engine::Folders& folders, std::string_view name,
                           CacheRead<List> read, Decode decode) {
  if (read.list) return std::move(read.list);
  const fs::path file = folders.documents / name;
  const std::string cache = "cache " + std::string(name);
  using Status = engine::FileRead::Status;
  // The seed copy is checked first: without a good replacement the file stays as it is.
  auto seed = engine::read_file(folders.resources / name, kMaxCacheBytes);
  std::optional<List> list = seed ? decode(*seed) : std::nullopt;
  if (!list) {
    engine::log("seed file missing from the resources or broken: " + std::string(name));
    return std::nullopt;
  }
  switch (read.status) {
    case Status::missing:
      break;
    case Status::not_regular:
    case Status::unreadable:
      // It may hold newer data than the seed once it can be read again: never replace it.
      engine::log(cache + " cannot be read (" + read.reason +
                  "); left as it is, the seed copy is used for this run");
      return list;
    case Status::ok:
    case Status::too_big: {
      const std::string why =
          read.status == Status::ok ? "does not decode" : "is too large (" + read.reason + ")";
      std::string reason;
      auto aside = engine::move_aside(file, reason);
      if (!aside) {
        // A bad file that cannot be moved aside is not overwritten either.
        engine::log(cache + " " + why + " and cannot be moved aside: " + reason);
        return list;
      }
      engine::log(cache + " " + why + "; kept aside as " + aside->filename().string());
      break;
    }
  }
  engine::FileResult written = engine::replace_file_atomically(file, *seed);
  if (!written) {
    engine::log("cannot restore the cache " + std::string(name) +
                " from its seed copy: " + written.reason());
  }
  return list;
}

template <class List, class Decode, class DecodeInPlace>
std::optional<List> load(const engine::Folders& folders, std::string_view name, Decode decode,
                         DecodeInPlace decode_in_place) {
  return settle(folders, name, read_cache<List>(folders, name, decode_in_place), decode);
}

// A results cache holds years of draws in the feed's own shape: it is decoded where it lies,
// mapped from the page cache, rather than copied into fresh memory first (a body the one-pass
// reader declines goes to the general reader, which copies it once). A file that cannot be
// mapped is read as any cache is, which also says why it could not be.
CacheRead<DrawList> read_draws(const engine::Folders& folders, std::string_view name) {
  const engine::MappedFile mapped =
      engine::map_regular_file(folders.documents / name, kMaxCacheBytes);
  if (!mapped) return read_cache<DrawList>(folders, name, decode_draws_in_place);
  return {engine::FileRead::Status::ok, {}, decode_draws(mapped.bytes())};
}

}  // namespace

CacheRead<DrawList> read_draw_cache(const engine::Folders& folders, std::string_view name) {
  return read_draws(folders, name);
}
std::optional<DrawList> settle_draw_cache(const engine::Folders& folders, std::string_view name,
                                          CacheRead<DrawList> read) {
  return settle(folders, name, std::move(read), decode_draws);
}

std::optional<DrawList> load_draw_cache(const engine::Folders& folders, std::string_view name) {
  return settle(folders, name, read_draws(folders, name), decode_draws);
}
std::optional<PrizeList> load_prize_cache(const engine::Folders& folders, std::string_view name) {
  return load<PrizeList>(folders, name, decode_prizes, decode_prizes_in_place);
}
std::optional<HotList> load_hot_cache(const engine::Folders& folders, std::string_view name) {
  return load<HotList>(folders, name, decode_hot_numbers, decode_hot_numbers_in_place);
}

}  // namespace data
