// `cmake --install` into a fresh prefix: the app, its resources, its desktop entry and its
// icons land where a Linux desktop looks for them (the XDG layout), they pass the validators,
// and the installed app runs from there with its own resources, wherever the installed tree is
// moved, and refuses to run without them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/app_runner.hpp"
#include "tests/support/command.hpp"
#include "tests/support/paths.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::run_lumbora;

const std::string kId = LUMBORA_PACKAGE_ID;

std::string read_all(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The regular files under `root`, as paths relative to it.
std::set<std::string> files_under(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), root).string());
  }
  return files;
}

// The keys of a desktop entry's [Desktop Entry] group; fails the test on a line that is not a
// comment, a group header or KEY=VALUE, or when the file does not open with that group.
std::map<std::string, std::string> desktop_entry(const fs::path& file) {
  std::map<std::string, std::string> keys;
  std::istringstream lines(read_all(file));
  std::string line, group;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[') {
      EXPECT_EQ(line.back(), ']') << line;
      if (group.empty()) {
        EXPECT_EQ(line, "[Desktop Entry]") << "the first group";
      }
      group = line;
      continue;
    }
    const size_t eq = line.find('=');
    EXPECT_FALSE(group.empty()) << "a key before any group: " << line;
    EXPECT_NE(eq, std::string::npos) << "not KEY=VALUE: " << line;
    if (eq == std::string::npos || group != "[Desktop Entry]") continue;
    EXPECT_EQ(keys.count(line.substr(0, eq)), 0u) << "a key given twice: " << line;
    keys[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return keys;
}

class Install : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new fs::path(testing_support::make_temp_dir("lumbora-install"));
    const fs::path log = *root_ / "install.log";
    const std::string command = std::string("'") + LUMBORA_CMAKE_COMMAND + "' --install '" +
                                testing_support::binary_dir().string() + "' --prefix '" +
                                prefix().string() + "' >'" + log.string() + "' 2>&1";
    install_status_ = std::system(command.c_str());
    install_log_ = new std::string(read_all(log));
  }
  static void TearDownTestSuite() {
    if (!std::getenv("LUMBORA_KEEP_TEST_FILES")) fs::remove_all(*root_);
    delete root_;
    delete install_log_;
  }
  void SetUp() override { ASSERT_EQ(install_status_, 0) << *install_log_; }

  static fs::path prefix() { return *root_ / "prefix"; }

  static inline fs::path* root_ = nullptr;
  static inline int install_status_ = -1;
  static inline std::string* install_log_ = nullptr;
};

TEST_F(Install, TheAppGoesToBinAndItsResourcesToShareAndNothingElseIsInstalled) {
  const fs::path app = prefix() / "bin" / "lumbora";
  struct stat st {};
  ASSERT_EQ(stat(app.c_str(), &st), 0) << app;
  EXPECT_TRUE(S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR) && (st.st_mode & S_IXOTH));

  // Every file the app reads in the build, byte for byte, and no other.
  const fs::path built = testing_support::resource_dir();
  const fs::path installed = prefix() / "share" / "lumbora";
  const auto files = files_under(built);
  ASSERT_TRUE(files.count("db.sqlite") && files.count("Icon@2x.png")) << "a thin resource folder";
  EXPECT_EQ(files_under(installed), files);
  for (const auto& f : files) EXPECT_EQ(read_all(installed / f), read_all(built / f)) << f;

  // Only the places a desktop and the app look in.
  for (const auto& f : files_under(prefix())) {
    const bool expected =
        f == "bin/lumbora" || f.starts_with("share/lumbora/") ||
        f == "share/applications/" + kId + ".desktop" ||
        f == "share/metainfo/" + kId + ".metainfo.xml" || f.starts_with("share/icons/hicolor/") ||
        f == "share/doc/lumbora/copyright" || f == "share/doc/lumbora/changelog.gz" ||
        f == "share/man/man1/lumbora.1.gz";
    EXPECT_TRUE(expected) << "installed where no convention puts it: " << f;
  }
}

TEST_F(Install, TheDesktopEntryNamesTheAppItsProgramAndAnIconOfEverySize) {
  const fs::path entry = prefix() / "share" / "applications" / (kId + ".desktop");
  ASSERT_TRUE(fs::is_regular_file(entry)) << entry;
  auto keys = desktop_entry(entry);
  EXPECT_EQ(keys["Type"], "Application");
  EXPECT_EQ(keys["Name"], LUMBORA_APP_NAME);
  EXPECT_FALSE(keys["Comment"].empty());
  EXPECT_EQ(keys["Terminal"], "false");
  EXPECT_TRUE(keys["Categories"].ends_with(";")) << keys["Categories"];
  // Found on the PATH as the installed binary's name; the window's X11 class is that name.
  const std::string program = keys["Exec"].substr(0, keys["Exec"].find(' '));
  EXPECT_TRUE(fs::is_regular_file(prefix() / "bin" / program)) << keys["Exec"];
  EXPECT_EQ(keys["StartupWMClass"], program);

  // The icon, by name, in the hicolor theme: a square PNG of each size its folder names
  // (48x48 at least, which every theme must have) and the drawing it was made from.
  const std::string icon = keys["Icon"];
  EXPECT_EQ(icon, kId);
  std::set<int> sizes;
  for (const auto& dir : fs::directory_iterator(prefix() / "share" / "icons" / "hicolor")) {
    const std::string name = dir.path().filename().string();
    const fs::path file = dir.path() / "apps";
    if (name == "scalable") {
      EXPECT_EQ(read_all(file / (icon + ".svg")),
                read_all(testing_support::source_dir() / "resources" / "art" / "Icon.svg"));
      continue;
    }
    int w = 0, h = 0;
    char x = 0;
    std::istringstream in(name);
    ASSERT_TRUE(in >> w >> x >> h && x == 'x' && w == h && in.eof()) << name;
    const auto png = testing_support::read_png_info(file / (icon + ".png"));
    EXPECT_TRUE(png.valid) << name;
    EXPECT_EQ(png.width, w) << name;
    EXPECT_EQ(png.height, h) << name;
    sizes.insert(w);
  }
  for (int size : {16, 32, 48, 64, 128, 256}) EXPECT_TRUE(sizes.count(size)) << size;

  const std::string metainfo = read_all(prefix() / "share" / "metainfo" / (kId + ".metainfo.xml"));
  EXPECT_NE(metainfo.find("<id>" + kId + "</id>"), std::string::npos) << metainfo;
  EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">" + kId + ".desktop</launchable>"),
            std::string::npos)
      << metainfo;
}

// What desktops and software centres read passes the validators Debian ships: the desktop
// entry (desktop-file-utils) and the AppStream file, pedantic checks included, with the icon
// and desktop entry it names (appstream's validate-tree).
TEST_F(Install, TheDesktopEntryAndTheAppStreamFilePassTheirValidators) {
  using testing_support::run_command;
  using testing_support::shell_quote;
  const fs::path share = prefix() / "share";
  const std::string entry = shell_quote((share / "applications" / (kId + ".desktop")).string());
  const std::string metainfo = shell_quote((share / "metainfo" / (kId + ".metainfo.xml")).string());
  bool ran = false;
  if (testing_support::have_program("desktop-file-validate")) {
    ran = true;
    const auto checked = run_command("desktop-file-validate " + entry);
    EXPECT_EQ(checked.exit_code, 0) << checked.output;
    EXPECT_EQ(checked.output, "") << "desktop-file-validate has something to say";
  } else {
    std::cout << "desktop-file-validate is not installed (tools/deps.sh installs it)\n";
  }
  if (testing_support::have_program("appstreamcli")) {
    ran = true;
    for (const std::string& command :
         {"appstreamcli validate --no-net --pedantic --explain " + metainfo,
          "appstreamcli validate-tree --no-net --pedantic --explain " +
              shell_quote(prefix().string())}) {
      const auto checked = run_command(command);
      EXPECT_EQ(checked.exit_code, 0) << command << "\n" << checked.output;
      // A pass still lists what it found: errors, warnings, infos and pedantic remarks alike.
      for (const char* level : {"E: ", "W: ", "I: ", "P: "})
        EXPECT_EQ(checked.output.find(level), std::string::npos) << command << "\n"
                                                                 << checked.output;
    }
  } else {
    std::cout << "appstreamcli is not installed (tools/deps.sh installs it)\n";
  }
  if (!ran) GTEST_SKIP() << "neither validator is installed (tools/deps.sh installs both)";
}

// An install that lost its resources (or never got them) says so and fails, rather than
// starting with no images and nothing to seed from.
TEST_F(Install, AnInstalledAppWithoutItsResourcesSaysSoAndFails) {
  fs::remove_all(prefix() / "share" / "lumbora");
  auto run = run_lumbora("wait 3100\ndump d.json\nquit\n",
                         {.binary = prefix() / "bin" / "lumbora", .add_resources = false});
  EXPECT_EQ(run.exit_code, 1) << run.stderr_text;
  EXPECT_NE(run.stderr_text.find("cannot find the app's resources"), std::string::npos)
      << run.stderr_text;
  EXPECT_TRUE(run.dump(0).is_null()) << "it ran the script";
}

// Moved elsewhere, the installed tree still finds its resources: from the binary's own place.
TEST_F(Install, TheInstalledAppRunsHeadlessWithItsOwnResources) {
  const fs::path moved = *root_ / "moved";
  fs::rename(prefix(), moved);
  testing_support::expect_runs_as_the_build(moved / "bin" / "lumbora");
  fs::rename(moved, prefix());
}

}  // namespace
