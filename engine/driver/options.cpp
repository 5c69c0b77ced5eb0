/*
 * Turns the command line into an Options value, or prints one line of complaint to stderr and
 * returns nothing. The kFlags table drives both parsing and the help text: each row holds a flag's
 * name, its help and the function that checks and stores its value. Values that describe the
 * device wait in Gathered until all arguments are read, because a preset replaces the whole
 * device. Names outside the table are accepted only when the app lists them as its settings.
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

// Tries SDL first, then Linux's link to the running program, then the folder part of argv0. For a
// bare name such as "app" that last one is an empty path, which makes later joins relative to the
// current directory.
std::filesystem::path binary_dir(const char* argv0) {
  if (char* base = SDL_GetBasePath()) {
    fs::path dir(base);
    // SDL hands over ownership of the string; fs::path has made its own copy by now.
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
  // With an error_code, is_directory answers false for a folder it cannot look at instead of
  // throwing.
  std::error_code ec;
  const fs::path beside = binary / "resources";
  if (fs::is_directory(beside, ec)) return beside;
  const fs::path installed = (binary / LUMBORA_RESOURCES_FROM_BINARY).lexically_normal();
  if (fs::is_directory(installed, ec)) return installed;
  // Neither folder exists: the path returned is then the one beside the binary, so a caller cannot
  // take it as proof that the folder is there.
  return beside;
}

// The whole text must be the number. from_chars ignores the locale, accepts no leading space or
// plus sign, and reports overflow as an error; comparing `end` refuses leftovers such as the "px"
// of "12px".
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
    sep = text.find("\u00d7");
    // The multiplication sign takes two bytes in UTF-8.
    sep_len = 2;
  }
  if (sep == std::string_view::npos) return std::nullopt;
  auto w = parse_number<int>(text.substr(0, sep));
  auto h = parse_number<int>(text.substr(sep + sep_len));
  // Each side must lie in 1..16384. "640x960" splits at index 3 into 640 and 960; "640x960x2"
  // fails because "960x2" is not a number.
  if (!w || !h || *w <= 0 || *h <= 0 || *w > 16384 || *h > 16384) return std::nullopt;
  return std::pair{*w, *h};
}

// Case does not matter on input, but the result has one fixed spelling, so "IOS" and "ios" both
// give "iOS".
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
  // The unsigned char matters: isalnum is undefined for the negative values a plain char can hold
  // for bytes above 127.
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

bool readable_file(const fs::path& file) {
  std::error_code ec;
  // Opening alone is not enough, since fopen can succeed on a directory on Linux; the open below
  // then tests permission.
  if (!fs::is_regular_file(file, ec)) return false;
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// What the flags gather, before a preset and the defaults are applied.
struct Gathered {
  // Switches and values that no preset touches are written straight through this reference; the
  // optionals below record whether a flag was given at all. The Options must outlive this object.
  explicit Gathered(Options& into) : options(into) {}
  Options& options;
  std::optional<std::string> preset, model, platform, language;
  std::optional<std::pair<int, int>> pixels;
  std::optional<int> api_level;
  std::optional<fs::path> resources, documents;
};

// What a flag expected, when it refuses a value ("a whole number"); nothing when it took it.
using Refusal = std::optional<std::string_view>;

// One flag of the engine: what --help shows of it and how its value is taken. A flag with no
// argument is a switch, which takes no value.
struct Flag {
  std::string_view name;      // without "--"
  std::string_view argument;  // as --help names it ("DIR"); empty for a switch
  std::string_view help;      // a "\n" starts a further line of it
  // A plain function pointer, so the lambdas in the table capture nothing and reach their results
  // only through Gathered.
  Refusal (*take)(Gathered&, const std::string& value);
};

// The order here is the order of --help, and names must be unique because find_flag returns the
// first match. A new flag needs only a row here. Given twice, a flag keeps its last value, as each
// function overwrites.
const Flag kFlags[] = {
    {"help", "", "print this and exit",
     [](Gathered& g, const std::string&) -> Refusal {
       g.options.show_help = true;
       return {};
     }},
    {"version", "", "print the version and the build's commit, and exit",
     [](Gathered& g, const std::string&) -> Refusal {
       g.options.show_version = true;
       return {};
     }},
    {"headless", "", "no window: virtual clock, driven by --script",
     [](Gathered& g, const std::string&) -> Refusal {
       g.options.headless = true;
       return {};
     }},
    {"exit-after-first-frame", "",
     "quit once the first frame is presented (headless: after\nthe script)",
     [](Gathered& g, const std::string&) -> Refusal {
       g.options.exit_after_first_frame = true;
       return {};
     }},
    {"resources", "DIR",
     "the resource directory (default: resources beside the\nbinary, "
     "else " LUMBORA_RESOURCES_FROM_BINARY " from it)",
     [](Gathered& g, const std::string& value) -> Refusal {
       std::error_code ec;
       if (value.empty() || !fs::is_directory(value, ec)) return "an existing folder";
       g.resources = value;
       return {};
     }},
    {"documents", "DIR", "the documents directory (created 0700)",
     [](Gathered& g, const std::string& value) -> Refusal {
       // Unlike --resources, the folder need not exist yet; only an empty name is refused.
       if (value.empty()) return "a folder";
       g.documents = value;
       return {};
     }},
    {"device", "PRESET", "iphone4, iphone5, ipad, android-phone, android-tablet",
     [](Gathered& g, const std::string& value) -> Refusal {
       // Checked here so that parse_options can later dereference the lookup of the same name
       // without testing it.
       if (!device_preset(value)) return "iphone4, iphone5, ipad, android-phone or android-tablet";
       g.preset = value;
       return {};
     }},
    {"model", "NAME", "the device's model name",
     [](Gathered& g, const std::string& value) -> Refusal {
       if (value.empty()) return "a model name";
       g.model = value;
       return {};
     }},
    {"pixels", "WxH",
     "the device's pixel size (default: in a window, the\nwindow's as the window system "
     "gives it)",
     [](Gathered& g, const std::string& value) -> Refusal {
       if (!(g.pixels = parse_pixels(value))) return "WIDTHxHEIGHT, e.g. 640x960";
       return {};
     }},
    {"platform", "iOS|Android|Linux", "the device's platform",
     [](Gathered& g, const std::string& value) -> Refusal {
       if (!(g.platform = parse_platform(value))) return "iOS, Android or Linux";
       return {};
     }},
    {"api-level", "N", "Android API level",
     [](Gathered& g, const std::string& value) -> Refusal {
       auto n = parse_number<int>(value);
       if (!n || *n < 1 || *n > 1000) return "a positive whole number";
       g.api_level = n;
       return {};
     }},
    {"language", "TAG",
     "the device's preferred UI language, e.g. zh-Hant-TW\n(default: from LC_ALL, LC_MESSAGES "
     "or LANG)",
     [](Gathered& g, const std::string& value) -> Refusal {
       if (!valid_language_tag(value)) return "a language tag such as en-AU";
       g.language = value;
       return {};
     }},
    {"ca-file", "PATH", "extra CA certificates to trust",
     [](Gathered& g, const std::string& value) -> Refusal {
       if (!readable_file(value)) return "a readable file";
       g.options.ca_file = value;
       return {};
     }},
    {"seed", "N", "the random generator's seed",
     [](Gathered& g, const std::string& value) -> Refusal {
       // The unsigned 64-bit type refuses "-1" and anything above 18446744073709551615.
       auto n = parse_number<uint64_t>(value);
       if (!n) return "a whole number";
       g.options.seed = n;
       return {};
     }},
    {"script", "FILE|-", "run the commands of FILE (- for standard input)",
     [](Gathered& g, const std::string& value) -> Refusal {
       if (value != "-" && !readable_file(value)) return "a readable file or -";
       g.options.script = value;
       return {};
     }},
    {"share-popups", "yes|no", "whether the share stand-in can show popups",
     [](Gathered& g, const std::string& value) -> Refusal {
       auto yes = parse_yes_no(value);
       if (!yes) return "yes or no";
       g.options.share_popups = *yes;
       return {};
     }},
    {"ad-loads", "yes|no", "whether advertisement loads succeed",
     [](Gathered& g, const std::string& value) -> Refusal {
       auto yes = parse_yes_no(value);
       if (!yes) return "yes or no";
       g.options.ad_loads_succeed = *yes;
       return {};
     }},
};

const Flag* find_flag(std::string_view name) {
  for (const Flag& flag : kFlags) {
    if (flag.name == name) return &flag;
  }
  return nullptr;
}

// "  --name ARG" and its help in a column of its own, on the next line when the flag is too
// long to leave room; each further line of the help indented to that column.
void add_usage_line(std::string& text, std::string_view name, std::string_view argument,
                    std::string_view help) {
  constexpr size_t kHelpColumn = 28;
  std::string usage = "  --" + std::string(name);
  if (!argument.empty()) usage += " " + std::string(argument);
  // At least two spaces must remain before the help. "--exit-after-first-frame" with its indent is
  // 26 long and just fits; "--platform iOS|Android|Linux" is 30 and pushes its help to the next
  // line.
  if (usage.size() + 2 > kHelpColumn) {
    text += usage + "\n" + std::string(kHelpColumn, ' ');
  } else {
    usage.resize(kHelpColumn, ' ');
    text += usage;
  }
  for (size_t start = 0;;) {
    const size_t end = help.find('\n', start);
    // On the last line `end` is npos, and substr cuts the huge count down to what is left.
    text += help.substr(start, end - start);
    text += '\n';
    if (end == std::string_view::npos) break;
    text += std::string(kHelpColumn, ' ');
    start = end + 1;
  }
}

}  // namespace

std::string usage_text(const std::vector<std::string>& app_settings) {
  std::string text = "Options:\n";
  for (const Flag& flag : kFlags) add_usage_line(text, flag.name, flag.argument, flag.help);
  // The app's settings follow the engine's flags and share one help text, since only their names
  // are known here.
  for (const auto& name : app_settings) {
    add_usage_line(text, name, "VALUE", "a deployment setting (default: baked in at build time)");
  }
  return text;
}

std::string version_text(const AppIdentity& app) {
  std::string text = std::string(app.name) + " " + std::string(app.version) + "\n";
  text += "commit " + std::string(app.commit.empty() ? "unknown" : app.commit) + "\n";
  return text;
}

std::optional<Options> parse_options(int argc, char** argv,
                                     const std::vector<std::string>& app_settings) {
  Options options;
  // The title is set before any argument is read because `fail` prints it in front of each
  // message.
  if (argc > 0 && argv[0]) {
    std::string title = fs::path(argv[0]).filename().string();
    if (!title.empty()) options.title = title;
  }

  auto fail = [&](const std::string& why) -> std::optional<Options> {
    std::fprintf(stderr, "%s: %s\n%s", options.title.c_str(), why.c_str(),
                 "Run with --help for the options.\n");
    return std::nullopt;
  };

  Gathered gathered(options);
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // A lone "--" and single-dash forms such as "-h" end up here too, as do bare words.
    if (arg.size() < 3 || arg.substr(0, 2) != "--") {
      return fail("unexpected argument \"" + std::string(arg) + "\"");
    }
    std::string name(arg.substr(2));
    std::optional<std::string> inline_value;
    // Splits at the first '=' only, so "--model=a=b" gives model the value "a=b". "--model="
    // counts as given but empty, and the flag's own check decides on that.
    if (size_t eq = name.find('='); eq != std::string::npos) {
      inline_value = name.substr(eq + 1);
      name.resize(eq);
    }
    // The table is asked first, so a setting that shares a flag's name is handled as the flag.
    const Flag* flag = find_flag(name);
    if (!flag && std::find(app_settings.begin(), app_settings.end(), name) == app_settings.end()) {
      return fail("unknown option --" + name);
    }
    if (flag && flag->argument.empty()) {
      if (inline_value) return fail("--" + name + " takes no value");
      // The result can be dropped because no switch in the table ever refuses.
      flag->take(gathered, {});
      continue;
    }
    if (!inline_value && i + 1 >= argc) return fail("--" + name + " needs a value");
    // The next argument is taken as it stands, even when it starts with a dash, which lets
    // "--script -" work. The ++i keeps the loop from reading it again as an option.
    const std::string value = inline_value ? *inline_value : std::string(argv[++i]);
    if (!flag) {
      options.settings[name] = value;
    } else if (Refusal expected = flag->take(gathered, value)) {
      return fail("bad value \"" + value + "\" for --" + name + " (expected " +
                  std::string(*expected) + ")");
    }
  }

  // A preset first, then each value given on its own, whatever their order.
  const Gathered& g = gathered;
  // Replaces every field of the device, so it must run before the lines below: "--pixels 800x600
  // --device ipad" still ends with 800 by 600 on an iPad preset.
  if (g.preset) options.device = *device_preset(*g.preset);
  if (g.model) options.device.model = *g.model;
  if (g.pixels) std::tie(options.device.pixel_w, options.device.pixel_h) = *g.pixels;
  // A model or platform alone does not count as giving a pixel size; a preset does.
  options.device_pixels_given = g.preset || g.pixels;
  if (g.platform) options.device.platform = *g.platform;
  if (g.api_level) options.device.api_level = *g.api_level;
  if (g.language) options.device.preferred_language = *g.language;

  // The binary's folder is looked up only when --resources was not given.
  options.resources =
      g.resources ? *g.resources : default_resources(binary_dir(argc > 0 ? argv[0] : nullptr));
  options.documents = g.documents ? *g.documents : default_documents_dir();
  return options;
}

}  // namespace engine
