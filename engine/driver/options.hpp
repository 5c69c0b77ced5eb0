#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/device/device.hpp"

namespace engine {

// The command line: the engine's own flags, and the app's deployment-setting overrides
// (any other "--name value" that the app declared; see parse_options).
struct Options {
  bool headless = false;
  // default: "resources" beside the binary, else the installed one (../share/lumbora from it)
  std::filesystem::path resources;
  std::filesystem::path documents;  // default: default_documents_dir()
  DeviceInfo device;
  // --device or --pixels gave the device's pixel size: a window shows those pixels zoomed to
  // fit, instead of the device taking the size of the window the window system gives.
  bool device_pixels_given = false;
  std::optional<std::string> script;  // a file, or "-" for standard input
  std::string ca_file;
  std::optional<uint64_t> seed;
  bool share_popups = true;  // --share-popups yes|no: whether the share stand-in can show popups
  bool ad_loads_succeed = true;                 // --ad-loads yes|no
  std::map<std::string, std::string> settings;  // the app's overrides, by flag name without "--"
  bool show_help = false;                       // --help: print the usage and do nothing else
  bool show_version = false;                    // --version: print version_text, nothing else
  // --exit-after-first-frame: end the run once the first frame has been presented (headless,
  // where frames are only drawn on demand: once the script, if any, has run).
  bool exit_after_first_frame = false;
  std::string title = "app";     // the program's name (argv[0]), which its messages start with
  std::string app_name = "App";  // the app's name as its users know it: the window's title
};

// Parses argv. `app_settings` are the flag names (without "--") the app accepts as
// overrides. Returns nothing and prints why on standard error for a bad command line.
// Flags take their value as the next argument or after "=" ("--seed=7"). A script file,
// a CA file and an explicit resource directory must exist.
std::optional<Options> parse_options(int argc, char** argv,
                                     const std::vector<std::string>& app_settings);

// What --help prints: every flag parse_options takes, from the same table.
std::string usage_text(const std::vector<std::string>& app_settings);

// The app as its users know it.
struct AppIdentity {
  std::string_view name;     // "Lumbora": the window's title
  std::string_view version;  // "2.30"
  std::string_view commit;   // what the build was made from, as the build found it
};

// What --version prints: the name and version on a line, then the commit.
std::string version_text(const AppIdentity& app);

}  // namespace engine
