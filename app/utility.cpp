#include "app/utility.hpp"

#include "data/cache.hpp"
#include "engine/runtime.hpp"

namespace app {

// The data layer writes the copy atomically and logs what goes wrong (a seed missing from the
// resources, a copy that cannot be written); start-up goes on either way.
void setup_FILE(std::string_view name) {
  (void)data::seed_file(engine::rt().folders(), name);
}

std::optional<std::string> jsonFile(std::string_view name, const std::filesystem::path& directory) {
  return data::json_file(name, directory);
}

}  // namespace app
