/*
 * Hands out the app's name and version from the `build` constants.
 */
#include "app/version.hpp"

#include "app/build_settings.hpp"

namespace app {
std::string_view app_name() { return build::kAppName; }
std::string_view app_version() { return build::kAppVersion; }
}  // namespace app
