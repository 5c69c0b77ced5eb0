#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace app {

// The current language code: "en", "zh-Hant" or "zh-Hans". Set once at start-up.
inline std::string lang = "en";

// The language for the device's preferred UI language, by plain case-sensitive substrings:
// "zh-Hant", "zh-HK", "zh_HK" or "zh_TW" give "zh-Hant"; then "zh-Hans" gives "zh-Hans";
// anything else "en".
std::string_view pick_language(std::string_view preference);

// Start-up's language step: keeps the preference in `loc_lang` (myapp's; "" when the device
// reports none, which gives "en"), sets `lang`, and logs both.
void apply_language(std::string& loc_lang, const std::optional<std::string>& preference);

}  // namespace app
