/*
 * Turns the command line into an Options value, or reports the first bad argument on stderr and
 * returns nothing. Values are checked as the loop meets them, but the device's fields and the
 * folders are held back until it ends, when a preset can be laid down first and defaults worked
 * out for what was not given. The small parsers return an empty optional for malformed text, which
 * the loop turns into its message. The help text is built separately and returned for the caller
 * to print.
 */
#include "engine/driver/options.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <functional>
#include <string_view>
#include <system_error>
#include <tuple>

#include "engine/files/files.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Tries SDL first, then the link Linux keeps to the running program, then argv[0]. A bare program
// name in argv[0] has an empty parent path, which makes paths built on it relative to the working
// directory.
std::filesystem::path binary_dir(const char* argv0) {
  if (char* base = SDL_GetBasePath()) {
    // SDL hands over ownership of the string, so it is copied into a path before being freed.
    fs::path dir(base);
    SDL_free(base);
    return dir;
  }
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) return exe.parent_path();
  return argv0 ? fs::path(argv0).parent_path() : fs::path(".");
}

// The resource directory when none is given: "resources" beside the binary (a build folder),
// else where an installation puts it, found from the binary's own folder (bin/ to
// share/lumbora/), so that the installed tree may live under any prefix.
fs::path default_resources(const fs::path& binary) {
  std::error_code ec;
  const fs::path beside = binary / "resources";
  if (fs::is_directory(beside, ec)) return beside;
  // lexically_normal folds any ".." in the text alone, without looking at the disk or following
  // links.
  const fs::path installed = (binary / LUMBORA_RESOURCES_FROM_BINARY).lexically_normal();
  if (fs::is_directory(installed, ec)) return installed;
  // With neither folder present the result is still a path, the one beside the binary, so callers
  // cannot take it as proof that the folder exists.
  return beside;
}

// Reads the whole text as one number or gives nothing. from_chars skips no spaces and takes no
// leading "+", a value too large for T sets `ec`, and an unsigned T refuses "-1".
template <class T>
std::optional<T> parse_number(std::string_view text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<bool> parse_yes_no(std::string_view text) {
  if (text == "yes") return true;
  if (text == "no") return false;
  return std::nullopt;
}

// "640x960" (an "X" or "×" also separates).
std::optional<std::pair<int, int>> parse_pixels(std::string_view text) {
  size_t sep = text.find_first_of("xX");
  size_t sep_len = 1;
  if (sep == std::string_view::npos) {
    // The multiplication sign is two bytes in UTF-8, so it is searched for as a string and skipped
    // with a length of 2; find_first_of would match either byte alone.
    sep = text.find("\u00d7");
    sep_len = 2;
  }
  if (sep == std::string_view::npos) return std::nullopt;
  auto w = parse_number<int>(text.substr(0, sep));
  auto h = parse_number<int>(text.substr(sep + sep_len));
  // Both sides must lie in 1 to 16384. "640x960" splits at 3 into 640 and 960, while "640x960x2"
  // fails because "960x2" is not a whole number.
  if (!w || !h || *w <= 0 || *h <= 0 || *w > 16384 || *h > 16384) return std::nullopt;
  return std::pair{*w, *h};
}

// Letter case is ignored on input, but the result has one fixed spelling: "ANDROID" gives
// "Android".
std::optional<std::string> parse_platform(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "ios") return "iOS";
  if (lower == "android") return "Android";
  if (lower == "linux") return "Linux";
  return std::nullopt;
}

// A language tag as a phone reports it: letters, digits, '-' and '_' ("zh-Hant-TW", "en_AU").
bool valid_language_tag(std::string_view text) {
  if (text.empty() || text.size() > 35) return false;
  // The lambda takes an unsigned char because isalnum is undefined for negative values, which
  // bytes above 127 may be as plain char.
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

// Refuses folders and pipes, then opens the file to learn whether this process may read it. A link
// to a regular file passes.
bool readable_file(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return false;
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

}  // namespace

// The resources macro is joined to the neighbouring literals here, so it must expand to a string
// literal.
std::string usage_text(const std::vector<std::string>& app_settings) {
  std::string text =
      "Options:\n"
      "  --help                    print this and exit\n"
      "  --headless                no window: virtual clock, driven by --script\n"
      "  --exit-after-first-frame  quit once the first frame is presented (headless: after\n"
      "                            the script)\n"
      "  --resources DIR           the resource directory (default: resources beside the\n"
      "                            binary, else " LUMBORA_RESOURCES_FROM_BINARY
      " from it)\n"
      "  --documents DIR           the documents directory (created 0700)\n"
      "  --device PRESET           iphone4, iphone5, ipad, android-phone, android-tablet\n"
      "  --model NAME              the device's model name\n"
      "  --pixels WxH              the device's pixel size\n"
      "  --platform iOS|Android|Linux\n"
      "                            the device's platform\n"
      "  --api-level N             Android API level\n"
      "  --language TAG            the device's preferred UI language, e.g. zh-Hant-TW\n"
      "                            (default: from LC_ALL, LC_MESSAGES or LANG)\n"
      "  --ca-file PATH            extra CA certificates to trust\n"
      "  --seed N                  the random generator's seed\n"
      "  --script FILE|-           run the commands of FILE (- for standard input)\n"
      "  --share-popups yes|no     whether the share stand-in can show popups\n"
      "  --ad-loads yes|no         whether advertisement loads succeed\n";
  for (const auto& name : app_settings) {
    std::string flag = "  --" + name + " VALUE";
    // Pads to column 28, where the descriptions above start. A setting of 6 letters makes 16
    // characters and is padded to 28; one of 20 letters makes 30 and grows to 32, so a long name
    // is never cut and keeps two spaces after it.
    flag.resize(std::max<size_t>(flag.size() + 2, 28), ' ');
    text += flag + "a deployment setting (default: baked in at build time)\n";
  }
  return text;
}

std::optional<Options> parse_options(int argc, char** argv,
                                     const std::vector<std::string>& app_settings) {
  Options options;
  // The title is set before any parsing because the error messages begin with it. An empty argv,
  // or a path with no file name, keeps the default title.
  if (argc > 0 && argv[0]) {
    std::string title = fs::path(argv[0]).filename().string();
    if (!title.empty()) options.title = title;
  }

  auto fail = [&](const std::string& why) -> std::optional<Options> {
    std::fprintf(stderr, "%s: %s\n%s", options.title.c_str(), why.c_str(),
                 "Run with --help for the options.\n");
    return std::nullopt;
  };

  // Held apart from `options` so that order does not matter: "--pixels 800x1280 --device ipad"
  // still ends with 800 by 1280, though the preset comes later. A repeated flag replaces the
  // earlier value.
  std::optional<std::string> preset, model, platform, language;
  std::optional<std::pair<int, int>> pixels;
  std::optional<int> api_level;
  std::optional<fs::path> resources, documents;

  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // A bare "--" has two characters and is refused here too, as there is no name after it.
    if (arg.size() < 3 || arg.substr(0, 2) != "--") {
      return fail("unexpected argument \"" + std::string(arg) + "\"");
    }
    std::string name(arg.substr(2));
    std::optional<std::string> inline_value;
    // The cut is at the first "=", so "--model=a=b" gives the value "a=b". The value must be
    // copied out before resize drops it from `name`.
    if (size_t eq = name.find('='); eq != std::string::npos) {
      inline_value = name.substr(eq + 1);
      name.resize(eq);
    }
    if (name == "headless" || name == "help" || name == "exit-after-first-frame") {
      // These three are plain switches, so even "--headless=yes" is an error. Setting show_help
      // does not end the parsing: a bad argument after --help still fails.
      if (inline_value) return fail("--" + name + " takes no value");
      (name == "headless" ? options.headless
       : name == "help"   ? options.show_help
                          : options.exit_after_first_frame) = true;
      continue;
    }

    // Advances the loop's own index when the value is a separate argument, so it must be called
    // once per option. The next argument is taken as it stands, even if it begins with "--". An
    // inline value may be empty, as in "--model=".
    auto take_value = [&]() -> std::optional<std::string> {
      if (inline_value) return inline_value;
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    auto bad = [&](const std::string& value, const char* expected) {
      return fail("bad value \"" + value + "\" for --" + name + " (expected " + expected + ")");
    };

    bool engine_flag = true;
    static const char* const kEngineFlags[] = {
        "resources", "documents", "device", "model",  "pixels",       "platform", "api-level",
        "language",  "ca-file",   "seed",   "script", "share-popups", "ad-loads"};
    // The engine's names are looked up first, so an application setting of the same name would be
    // read as the engine's option. Unknown names are refused before a value is taken.
    if (std::find(std::begin(kEngineFlags), std::end(kEngineFlags), name) ==
        std::end(kEngineFlags)) {
      engine_flag = false;
      if (std::find(app_settings.begin(), app_settings.end(), name) == app_settings.end()) {
        return fail("unknown option --" + name);
      }
    }
    auto value_opt = take_value();
    if (!value_opt) return fail("--" + name + " needs a value");
    const std::string& value = *value_opt;

    if (!engine_flag) {
      // Application settings are stored unchecked, empty values included.
      options.settings[name] = value;
    } else if (name == "resources") {
      std::error_code ec;
      // The error_code overload makes a failed lookup count as "not a folder" instead of throwing.
      if (value.empty() || !fs::is_directory(value, ec)) return bad(value, "an existing folder");
      resources = value;
    } else if (name == "documents") {
      // Unlike the resource folder, this one need not exist yet.
      if (value.empty()) return bad(value, "a folder");
      documents = value;
    } else if (name == "device") {
      // Checked here so that the preset can be dereferenced after the loop without another test.
      if (!device_preset(value)) {
        return bad(value, "iphone4, iphone5, ipad, android-phone or android-tablet");
      }
      preset = value;
    } else if (name == "model") {
      if (value.empty()) return bad(value, "a model name");
      model = value;
    } else if (name == "pixels") {
      if (!(pixels = parse_pixels(value))) return bad(value, "WIDTHxHEIGHT, e.g. 640x960");
    } else if (name == "platform") {
      if (!(platform = parse_platform(value))) return bad(value, "iOS, Android or Linux");
    } else if (name == "api-level") {
      auto n = parse_number<int>(value);
      if (!n || *n < 1 || *n > 1000) return bad(value, "a positive whole number");
      api_level = n;
    } else if (name == "language") {
      if (!valid_language_tag(value)) return bad(value, "a language tag such as en-AU");
      language = value;
    } else if (name == "ca-file") {
      if (!readable_file(value)) return bad(value, "a readable file");
      options.ca_file = value;
    } else if (name == "seed") {
      // Takes 0 up to the largest 64-bit unsigned value; a minus sign or an overflow is refused.
      auto n = parse_number<uint64_t>(value);
      if (!n) return bad(value, "a whole number");
      options.seed = n;
    } else if (name == "script") {
      // "-" stands for standard input, so it skips the file test and is stored as it is.
      if (value != "-" && !readable_file(value)) return bad(value, "a readable file or -");
      options.script = value;
    } else if (name == "share-popups" || name == "ad-loads") {
      auto yes = parse_yes_no(value);
      if (!yes) return bad(value, "yes or no");
      (name == "share-popups" ? options.share_popups : options.ad_loads_succeed) = *yes;
    }
  }

  // A preset first, then each value given on its own, whatever their order.
  if (preset) options.device = *device_preset(*preset);
  if (model) options.device.model = *model;
  if (pixels) std::tie(options.device.pixel_w, options.device.pixel_h) = *pixels;
  if (platform) options.device.platform = *platform;
  if (api_level) options.device.api_level = *api_level;
  if (language) options.device.preferred_language = *language;

  // The binary's folder is looked up only when no --resources was given.
  options.resources =
      resources ? *resources : default_resources(binary_dir(argc > 0 ? argv[0] : nullptr));
  options.documents = documents ? *documents : default_documents_dir();
  return options;
}

}  // namespace engine
