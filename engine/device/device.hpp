#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// What the device reports about itself. On the desktop it comes from a preset or flags.
struct DeviceInfo {
  std::string model = "Linux Desktop";
  int pixel_w = 640, pixel_h = 1136;
  std::string platform = "Linux";                 // "iOS", "Android" or "Linux"
  int api_level = 0;                              // Android only
  std::optional<std::string> preferred_language;  // as a phone reports it, e.g. "zh-Hant-TW"
  std::string environment = "device";             // "device" or "simulator"
};

// Desktop presets: "iphone4" (640×960), "iphone5" (640×1136), "ipad" (1536×2048),
// "android-phone" (1080×1920), "android-tablet" (1600×2560). Unknown names give nothing.
std::optional<DeviceInfo> device_preset(std::string_view name);

// A POSIX locale name, "language[_TERRITORY][.codeset][@modifier]", as a phone reports the
// same preference: a language tag with the script a Chinese locale implies ("zh_TW.UTF-8" is
// "zh-Hant-TW", "zh_CN.GB18030" is "zh-Hans-CN", "en_AU.UTF-8" is "en-AU"). Nothing for "C",
// "POSIX" or a text that is not a locale name.
std::optional<std::string> language_from_locale(std::string_view locale);

// Where the desktop's language preference comes from: the first of LC_ALL, LC_MESSAGES and
// LANG that is set and not empty (it alone decides, as it does for the C library), read by
// language_from_locale. `variable` is the name taken, "" when none is set.
struct LocaleLanguage {
  std::optional<std::string> language;
  std::string variable;
  std::string value;
};
using EnvLookup = std::function<const char*(const char*)>;
LocaleLanguage locale_language(const EnvLookup& getenv);

// The preferred UI language the device reports: the one it was given (--language), else the
// environment's locale (logged, with the variable it came from), else nothing.
std::optional<std::string> preferred_language(const DeviceInfo& device);

// The content area and its letterbox. The app sets the content size; the scale and the
// margins follow from the device's pixels.
class Display {
 public:
  explicit Display(const DeviceInfo& device) : device_(device) { set_content_size(320, 480); }
  void set_content_size(float w, float h);

  float W() const { return w_; }
  float H() const { return h_; }
  float ox() const { return ox_; }  // left letterbox margin, content units
  float oy() const { return oy_; }  // top letterbox margin, content units
  float pixels_per_unit() const { return scale_; }
  float content_scale() const { return 1.0f / scale_; }  // content units per device pixel
  int pixel_w() const { return device_.pixel_w; }
  int pixel_h() const { return device_.pixel_h; }
  // "" for the base file, "@2x" from 1.5 pixels per unit, "@4x" from 3.
  std::string_view image_suffix() const;

 private:
  const DeviceInfo& device_;
  float w_ = 0, h_ = 0, ox_ = 0, oy_ = 0, scale_ = 1;
};

}  // namespace engine
