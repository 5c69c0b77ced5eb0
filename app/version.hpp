#pragma once
#include <string_view>

namespace app {
// App metadata.
std::string_view app_name();     // "Lumbora"
std::string_view app_version();  // "2.30"
}  // namespace app
