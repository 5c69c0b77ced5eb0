#include "engine/device/device.hpp"

#include <algorithm>
#include <cstdlib>

#include "engine/core/log.hpp"

namespace engine {

namespace {

// Locale names are ASCII, whatever the C library's own locale says of other bytes.
bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool all_of(std::string_view s, bool (*test)(char)) {
  return std::all_of(s.begin(), s.end(), test);
}

std::string mapped(std::string_view s, char (*to)(char)) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), to);
  return out;
}

// The script a phone names for Chinese: Traditional where the territory writes it, else
// Simplified, the default script of the language. Other languages are reported without one.
std::string_view chinese_script(std::string_view territory) {
  for (std::string_view t : {"TW", "HK", "MO"})
    if (territory == t) return "Hant";
  return "Hans";
}

}  // namespace

std::optional<std::string> language_from_locale(std::string_view locale) {
  locale = locale.substr(0, locale.find('@'));
  locale = locale.substr(0, locale.find('.'));
  if (locale == "C" || locale == "POSIX") return std::nullopt;
  const size_t underscore = locale.find('_');
  const std::string_view language = locale.substr(0, underscore);
  const std::string_view territory =
      underscore == std::string_view::npos ? std::string_view() : locale.substr(underscore + 1);
  if (language.size() < 2 || language.size() > 3 || !all_of(language, is_letter))
    return std::nullopt;
  const bool letters = territory.size() == 2 && all_of(territory, is_letter);
  const bool digits = territory.size() == 3 && all_of(territory, is_digit);  // "es_419"
  if (underscore != std::string_view::npos && !letters && !digits) return std::nullopt;

  std::string tag = mapped(language, lower);
  const std::string region = mapped(territory, upper);
  if (tag == "zh") tag += "-" + std::string(chinese_script(region));
  if (!region.empty()) tag += "-" + region;
  return tag;
}

LocaleLanguage locale_language(const EnvLookup& getenv) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getenv(name);
    if (!value || !*value) continue;
    return {language_from_locale(value), name, value};
  }
  return {};
}

std::optional<std::string> preferred_language(const DeviceInfo& device) {
  if (device.preferred_language) return device.preferred_language;
  const LocaleLanguage found = locale_language([](const char* name) { return std::getenv(name); });
  if (found.variable.empty())
    log("device: no LC_ALL, LC_MESSAGES or LANG; no preferred language");
  else if (!found.language)
    log("device: " + found.variable + "=" + found.value + " names no language");
  else
    log("device: preferred language " + *found.language + ", from " + found.variable + "=" +
        found.value);
  return found.language;
}

std::optional<DeviceInfo> device_preset(std::string_view name) {
  auto make = [](std::string model, int w, int h, std::string platform, int api) {
    DeviceInfo d;
    d.model = std::move(model);
    d.pixel_w = w;
    d.pixel_h = h;
    d.platform = std::move(platform);
    d.api_level = api;
    return d;
  };
  if (name == "iphone4") return make("iPhone", 640, 960, "iOS", 0);
  if (name == "iphone5") return make("iPhone", 640, 1136, "iOS", 0);
  if (name == "ipad") return make("iPad", 1536, 2048, "iOS", 0);
  if (name == "android-phone") return make("Nexus 5", 1080, 1920, "Android", 23);
  if (name == "android-tablet") return make("Nexus 10", 1600, 2560, "Android", 22);
  return std::nullopt;
}

void Display::set_content_size(float w, float h) {
  w_ = w;
  h_ = h;
  const float pw = static_cast<float>(device_.pixel_w), ph = static_cast<float>(device_.pixel_h);
  if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0) {
    scale_ = 1;
    ox_ = oy_ = 0;
    return;
  }
  scale_ = std::min(pw / w, ph / h);
  ox_ = (pw / scale_ - w) / 2;
  oy_ = (ph / scale_ - h) / 2;
  // The side that fits exactly has no margin; keep it exactly 0 rather than a rounding crumb.
  if (ox_ < 1e-4f) ox_ = 0;
  if (oy_ < 1e-4f) oy_ = 0;
}

std::string_view Display::image_suffix() const {
  // A hair of tolerance so that a ratio such as 1080/720 that lands a bit under 1.5 in
  // float still picks the larger art.
  constexpr float eps = 1e-4f;
  if (scale_ + eps >= 3.0f) return "@4x";
  if (scale_ + eps >= 1.5f) return "@2x";
  return "";
}

}  // namespace engine
