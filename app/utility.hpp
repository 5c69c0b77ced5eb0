#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// Makes sure `name` exists in the documents directory; a missing one is copied byte for byte
// from the resources. A file already there is never overwritten.
void setup_FILE(std::string_view name);

// The whole content of `name` in `directory`, or nothing when it cannot be opened.
std::optional<std::string> jsonFile(std::string_view name, const std::filesystem::path& directory);

}  // namespace app
