// The Debian package the build makes (cpack, run first by the package_deb test): what lintian
// says of it, the dependencies and architecture its control file names, the binary as it ships
// (stripped, hardened), and the app installed from it into a scratch root, running headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/app_runner.hpp"
#include "tests/support/command.hpp"
#include "tests/support/paths.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::run_command;
using testing_support::shell_quote;

const fs::path kDeb = LUMBORA_DEB_FILE;

// A control field of the package.
std::string field(const std::string& name) {
  auto read = run_command("dpkg-deb -f " + shell_quote(kDeb.string()) + " " + name);
  EXPECT_EQ(read.exit_code, 0) << read.output;
  while (!read.output.empty() && read.output.back() == '\n') read.output.pop_back();
  return read.output;
}

// The package names of a relationship field ("libc6 (>= 2.34), libcurl4" -> libc6, libcurl4;
// of alternatives, each).
std::vector<std::string> package_names(const std::string& relations) {
  std::vector<std::string> names;
  std::istringstream in(relations);
  for (std::string relation; std::getline(in, relation, ',');) {
    std::istringstream alternatives(relation);
    for (std::string alternative; std::getline(alternatives, alternative, '|');) {
      std::istringstream words(alternative);
      if (std::string name; words >> name)
        names.push_back(name.substr(0, name.find_first_of(":(")));
    }
  }
  return names;
}

class Package : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::is_regular_file(kDeb)) << kDeb << " is missing: the package_deb test makes it";
  }
  void TearDown() override {
    if (!root_.empty() && !std::getenv("LUMBORA_KEEP_TEST_FILES")) fs::remove_all(root_);
  }
  // The package unpacked into a scratch root, as dpkg would install it.
  fs::path unpacked() {
    if (root_.empty()) {
      root_ = testing_support::make_temp_dir("lumbora-deb");
      auto unpack =
          run_command("dpkg -x " + shell_quote(kDeb.string()) + " " + shell_quote(root_.string()));
      EXPECT_EQ(unpack.exit_code, 0) << unpack.output;
    }
    return root_;
  }

 private:
  fs::path root_;
};

TEST_F(Package, LintianReportsNoError) {
  if (!testing_support::have_program("lintian"))
    GTEST_SKIP() << "lintian is not installed (tools/deps.sh installs it)";
  const auto checked =
      run_command("lintian --fail-on error --display-info " + shell_quote(kDeb.string()));
  EXPECT_EQ(checked.exit_code, 0) << checked.output;
  // What it says short of an error is shown, for the record.
  std::cout << checked.output;
}

// The architecture is the build's (a cross build packages for its processor), and the
// dependencies name every library the app uses: those dpkg-shlibdeps finds in the binary (in
// a cross build, from the sysroot's own package database), and SQLite, libcurl and fontconfig,
// which the app loads itself.
TEST_F(Package, NamesItsArchitectureAndEveryLibraryTheAppUses) {
  EXPECT_EQ(field("Architecture"), LUMBORA_DEB_ARCH);
  EXPECT_EQ(field("Version"), LUMBORA_VERSION);
  const std::string depends = field("Depends");
  const auto names = package_names(depends);
  for (const char* library :
       {"libcurl4", "libc6", "libstdc++6", "libsdl2-2.0-0", "libsdl2-image-2.0-0",
        "libsdl2-ttf-2.0-0", "libfontconfig1", "libsqlite3-0", "libsimdjson14"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), library), names.end())
        << library << " is not in Depends: " << depends;
  }
}

// As it ships, the binary has no symbol table or debugging sections, is position-independent,
// binds every symbol as it starts with its relocations read-only after (RELRO with BIND_NOW),
// and calls the checked forms of the string and memory functions (_FORTIFY_SOURCE). Lintian
// only warns of these.
TEST_F(Package, TheBinaryIsStrippedAndHardened) {
  const std::string binary = shell_quote((unpacked() / "usr" / "bin" / "lumbora").string());
  const auto sections = run_command("readelf -W -S " + binary);
  ASSERT_EQ(sections.exit_code, 0) << sections.output;
  EXPECT_EQ(sections.output.find(".symtab"), std::string::npos) << "not stripped";
  EXPECT_EQ(sections.output.find(".debug_"), std::string::npos) << "debugging sections left";

  const auto headers = run_command("readelf -W -h -l -d " + binary);
  ASSERT_EQ(headers.exit_code, 0) << headers.output;
  EXPECT_NE(headers.output.find("DYN (Position-Independent Executable file)"), std::string::npos)
      << headers.output;
  EXPECT_NE(headers.output.find("GNU_RELRO"), std::string::npos) << headers.output;
  EXPECT_NE(headers.output.find("BIND_NOW"), std::string::npos) << headers.output;

  const auto symbols = run_command("readelf -W --dyn-syms " + binary);
  ASSERT_EQ(symbols.exit_code, 0) << symbols.output;
  EXPECT_NE(symbols.output.find("_chk@"), std::string::npos) << "no fortified call";
}

// Installed from the package into a scratch root, the app finds its resources there and runs
// headless through a script to Last Draw with the shipped results, as the build's own does.
TEST_F(Package, TheAppInstalledFromItRunsHeadless) {
  const fs::path root = unpacked();
  EXPECT_TRUE(fs::is_regular_file(root / "usr" / "share" / "doc" / "lumbora" / "copyright"));
  testing_support::expect_runs_as_the_build(root / "usr" / "bin" / "lumbora");
}

}  // namespace
