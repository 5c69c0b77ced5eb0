// The cache loader on any file content: it never crashes, always hands back a store, and
// leaves either the content itself (when it decodes) or the seed copy in place, with the bad
// content kept aside, byte for byte.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/cache.hpp"
#include "engine/core/log.hpp"
#include "engine/files/files.hpp"

namespace {
namespace fs = std::filesystem;

constexpr const char* kSeeds[] = {"powerball_data_info.json", "pool_data_prize_info.json",
                                  "hot_monwed.json"};

// Throw-away resources (the shipped seeds) and documents folders, made once per process.
struct Folders {
  fs::path root;
  engine::Folders folders;
  Folders() {
    // In memory where there is such a folder: every cache write is flushed to disk.
    const fs::path base =
        fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "lumbora-fuzz-cache-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root = pattern;
    folders = {root / "resources", root / "documents"};
    fs::create_directories(folders.resources);
    fs::create_directories(folders.documents);
    for (const char* name : kSeeds)
      fs::copy_file(fs::path(LUMBORA_SEED_DIR) / name, folders.resources / name);
    engine::set_log_echo(false);
  }
  ~Folders() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

template <class Load, class Decode>
void check(const Folders& f, const char* name, std::string_view content, Load load, Decode decode) {
  const fs::path file = f.folders.documents / name;
  const fs::path aside = f.folders.documents / data::bad_file_name(name);
  if (!engine::replace_file_atomically(file, content)) std::abort();
  const auto list = load(f.folders, name);
  if (!list || list->empty()) __builtin_trap();
  const auto kept = engine::read_file(file);
  const auto seed = engine::read_file(f.folders.resources / name);
  if (decode(content)) {
    if (kept != content) __builtin_trap();
    if (engine::exists_at(aside)) __builtin_trap();  // a good cache is never moved aside
  } else {
    if (kept != seed || engine::read_file(aside) != content) __builtin_trap();
  }
  fs::remove(aside);
  engine::clear_log();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Folders f;
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  check(f, kSeeds[0], content, data::load_draw_cache, data::decode_draws);
  check(f, kSeeds[1], content, data::load_prize_cache, data::decode_prizes);
  check(f, kSeeds[2], content, data::load_hot_cache, data::decode_hot_numbers);
  return 0;
}
