#include "app/utility.hpp"

#include "data/cache.hpp"
#include "engine/runtime.hpp"

namespace app {

// The data layer writes the copy atomically and logs a seed missing from the resources.
void setup_FILE(std::string_view name) {
  data::seed_file(engine::rt().folders(), name);
}

std::optional<std::string> jsonFile(std::string_view name, const std::filesystem::path& directory) {
  return data::json_file(name, directory);
}

}  // namespace app
