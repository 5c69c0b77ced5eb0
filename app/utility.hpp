#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// Makes sure `name` exists in the documents directory; a missing one is copied byte for byte
// from the resources. Anything already there, readable or not, is never overwritten.
void setup_FILE(std::string_view name);

// The whole content of `name` in `directory`, or nothing when it cannot be read (or is not a
// regular file, or is larger than a cache may be).
std::optional<std::string> jsonFile(std::string_view name, const std::filesystem::path& directory);

}  // namespace app
