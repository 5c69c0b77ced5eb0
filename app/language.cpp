/*
 * Reduces the device's reported language to one of three codes and stores it in the global that
 * text lookups read.
 */
#include "app/language.hpp"

#include "engine/core/log.hpp"

namespace app {

std::string_view pick_language(std::string_view preference) {
  // Whole tags are matched, so "zh-Hans-HK" contains none of these four and goes on to give
  // "zh-Hans".
  for (std::string_view tag : {"zh-Hant", "zh-HK", "zh_HK", "zh_TW"})
    if (preference.find(tag) != std::string_view::npos) return "zh-Hant";
  if (preference.find("zh-Hans") != std::string_view::npos) return "zh-Hans";
  return "en";
}

void apply_language(std::string& loc_lang, const std::optional<std::string>& preference) {
  loc_lang = preference.value_or("");
  lang = std::string(pick_language(loc_lang));
  engine::log(" loc_lang :" + loc_lang);
  engine::log(" lang :" + lang);
}

}  // namespace app
