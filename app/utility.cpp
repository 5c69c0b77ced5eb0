#include "app/utility.hpp"

#include "data/cache.hpp"
#include "engine/core/log.hpp"
#include "engine/runtime.hpp"

namespace app {

void setup_FILE(std::string_view name) {
  if (!data::seed_file(engine::rt().folders(), name))
    engine::log("setup_FILE: cannot seed " + std::string(name));
}

std::optional<std::string> jsonFile(std::string_view name, const std::filesystem::path& directory) {
  return data::json_file(name, directory);
}

}  // namespace app
