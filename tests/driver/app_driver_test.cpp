// The app binary driven from outside: flags, every script command, the dump and screenshots.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/app_runner.hpp"
#include "tests/support/dump_query.hpp"
#include "tests/support/paths.hpp"

namespace {

using testing_support::AppRunOptions;
using testing_support::run_lumbora;

// Checks one NODE of a dump and all under it; returns how many nodes there were.
size_t check_node(const nlohmann::json& node, const std::string& path) {
  EXPECT_TRUE(node.is_object()) << path;
  // A non-object counts as zero nodes and is not indexed, because operator[] with a string key
  // throws on it.
  if (!node.is_object()) return 0;
  EXPECT_TRUE(node["type"].is_string()) << path;
  for (const char* key : {"x", "y", "w", "h", "alpha"}) {
    EXPECT_TRUE(node[key].is_number()) << path << " " << key;
  }
  EXPECT_TRUE(node["visible"].is_boolean()) << path;
  // These keys are optional: an unnamed node simply lacks "name". The check is on the type, and
  // only when the key is present.
  for (const char* key : {"name", "id", "text", "image"}) {
    if (node.contains(key)) {
      EXPECT_TRUE(node[key].is_string()) << path << " " << key;
    }
  }
  EXPECT_TRUE(node["children"].is_array()) << path;
  // The node counts itself, so a leaf gives 1 and a parent of two leaves gives 3.
  size_t count = 1;
  if (!node["children"].is_array()) return count;
  for (size_t i = 0; i < node["children"].size(); ++i) {
    // The path grows by child index, as in "root/0/2", so a failure message says which node was
    // wrong.
    count += check_node(node["children"][i], path + "/" + std::to_string(i));
  }
  return count;
}

// Returns the first match in the order dump_find gives, or nullptr when there is none, so callers
// test the pointer before reading through it. Use the result while the run that owns the dump is
// alive. A node without the key is compared as an empty string.
const nlohmann::json* first_named(const nlohmann::json& dump, const std::string& name,
                                  const std::string& key = "name") {
  auto found = testing_support::dump_find(
      dump["root"], [&](const nlohmann::json& n) { return n.value(key, "") == name; });
  return found.empty() ? nullptr : found.front();
}

TEST(AppDriver, EveryCommandRunsAndTheDumpHasEveryField) {
  // The final dump comes after quit on purpose: its file must not appear. It still has its place
  // in run.dumps, which is why two entries are expected and the second one is null.
  auto run = run_lumbora(
      "# every command once\n"
      "wait 500\n"
      "tap 160,240\n"
      "press 10,10\n"
      "release 12,12\n"
      "drag 160,300 160,200 100\n"
      "shake\n"
      "settle 200\n"
      "key back\n"
      "exit\n"
      "wait 100\n"
      "dump state.json\n"
      "screenshot screen.png\n"
      "quit\n"
      "dump never.json\n");
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;

  ASSERT_EQ(run.dumps.size(), 2u);
  const auto& d = run.dump(0);
  ASSERT_TRUE(d.is_object()) << "the dump is not JSON";
  EXPECT_TRUE(d["scene"].is_string());
  EXPECT_TRUE(d["overlay"].is_null() || d["overlay"].is_string());
  EXPECT_TRUE(d["lang"].is_string());
  for (const char* key : {"W", "H", "ox", "oy", "GUIScale"}) {
    EXPECT_TRUE(d["display"][key].is_number()) << key;
  }
  EXPECT_TRUE(d["display"]["isTablet"].is_boolean());
  ASSERT_TRUE(d["log"].is_array());
  ASSERT_FALSE(d["log"].empty());
  for (const auto& line : d["log"]) EXPECT_TRUE(line.is_string());
  // At least five nodes are needed, which is the root and the four layers that the script tests
  // count below it.
  EXPECT_GT(check_node(d["root"], "root"), 4u);
  EXPECT_TRUE(run.dump(1).is_null()) << "a command after quit ran";

  auto png = testing_support::read_png_info(run.screenshots.at(0));
  EXPECT_TRUE(png.valid);
  // No --device is passed here, so this is the pixel size of the default device.
  EXPECT_EQ(png.width, 640);
  EXPECT_EQ(png.height, 1136);

  // The documents folder did not exist: the app made it, private to its user.
  auto perms = std::filesystem::status(run.documents).permissions();
  // The mask drops the set-id and sticky bits and leaves the nine rwx bits, which must be exactly
  // 0700: nothing for group or others.
  EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all);
}

TEST(AppDriver, ScreenshotHasTheDevicePixelsLetterboxIncluded) {
  // The device name sits at args[1] in each case, where the trace below reads it. The last case
  // also overrides the preset's pixel size with --pixels.
  struct Case {
    std::vector<std::string> args;
    int w, h;
  } cases[] = {
      {{"--device", "iphone4"}, 640, 960},
      {{"--device", "ipad"}, 1536, 2048},
      {{"--device", "android-phone", "--pixels", "480x800"}, 480, 800},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1]);
    // The screenshot and the dump come from the same run, so the picture's size and the reported
    // display can be compared.
    auto run = run_lumbora("wait 200\nscreenshot s.png\ndump d.json\n", {.args = c.args});
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    auto png = testing_support::read_png_info(run.screenshots.at(0));
    EXPECT_TRUE(png.valid);
    EXPECT_EQ(png.width, c.w);
    EXPECT_EQ(png.height, c.h);
    // The content area and its margins fill the screen's width.
    const auto& display = run.dump(0)["display"];
    // ox and oy are margins on one side, so each counts twice. Content plus margins must have the
    // shape of the screen: for the iPad 1536 / 2048 = 0.75, for the 480x800 phone 0.6. The
    // tolerance of 0.01 is far smaller than the gaps between the devices.
    double units = display["W"].get<double>() + 2 * display["ox"].get<double>();
    double height = display["H"].get<double>() + 2 * display["oy"].get<double>();
    EXPECT_NEAR(units / height, static_cast<double>(c.w) / c.h, 0.01);
  }
}

// The finger moves up by 250 units, from y 400 to y 150, and the list must follow it. Dumped y
// grows downwards, so the panel's y has to fall. Asking for more than 100 rather than the full 250
// leaves room for how the list settles in the second after the release.
TEST(AppDriver, DragScrollsTheHomeList) {
  auto run = run_lumbora(
      "wait 3000\n"
      "dump before.json\n"
      "drag 160,400 160,150 300\n"
      "wait 1000\n"
      "dump after.json\n"
      "quit\n");
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  // Both pointers are checked together before use, since either dump may have no panel.
  auto* before = first_named(run.dump(0), "panel");
  auto* after = first_named(run.dump(1), "panel");
  ASSERT_TRUE(before && after) << "the home screen shows no panel";
  EXPECT_LT((*after)["y"].get<double>(), (*before)["y"].get<double>() - 100);
}

// A script error exits with 1, while a bad command line exits with 2. The failing tap is the
// script's second line, hence "script.txt:2", and the dump on the third line must not be written.
TEST(AppDriver, UnknownTargetFailsTheRunAndSaysWhere) {
  auto run = run_lumbora("wait 100\ntap name=no_such_node\ndump after.json\nquit\n");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.stderr_text.find("script.txt:2"), std::string::npos) << run.stderr_text;
  EXPECT_NE(run.stderr_text.find("no visible node matches name=no_such_node"), std::string::npos)
      << run.stderr_text;
  EXPECT_TRUE(run.dump(0).is_null()) << "the script went on after the error";
}

// On the tablet the fifth prize button lies under the tab bar: a tap there would open a tab.
TEST(AppDriver, ATargetUnderTheTabBarFailsTheRunRatherThanTouchingTheBar) {
  // "#5" asks for the fifth visible match and gives the runner no freedom to pick another button.
  // The message has to name the node in the way, here "tab", so that a script's author can see
  // what covers the target.
  auto run = run_lumbora("wait 3100\ntap name=btn_prize#5\ndump after.json\nquit\n",
                         {.args = {"--device", "android-tablet"}});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.stderr_text.find("script.txt:2: name=btn_prize#5 is covered"), std::string::npos)
      << run.stderr_text;
  EXPECT_NE(run.stderr_text.find("\"tab\""), std::string::npos) << run.stderr_text;
  EXPECT_TRUE(run.dump(0).is_null()) << "the script went on after the error";
}

TEST(AppDriver, BadCommandLineExitsWithTwoBeforeRunningAnything) {
  const std::vector<std::vector<std::string>> cases = {
      {"--no-such-flag"}, {"--device", "nokia3310"}, {"--seed", "soon"}, {"--ad-loads", "perhaps"}};
  // The last argument is the offending part in each case: the value when there is one, the flag
  // itself when it stands alone. The message must quote it.
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0]);
    auto run = run_lumbora("dump d.json\n", {.args = args});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.stderr_text.find(args.back()), std::string::npos) << run.stderr_text;
    EXPECT_TRUE(run.dump(0).is_null());
  }
}

// A window with no display to open it on is refused at once, with a word of why, rather than
// drawn invisibly (SDL's offscreen driver) until it is killed: no display at all, or a DISPLAY
// that nothing answers.
TEST(AppDriver, AWindowWithNoDisplaySaysSoAndExitsNonZero) {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(name);
  const struct {
    const char* display;  // null: none
    const char* says;
  } cases[] = {{nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
               {":97", "the display cannot be reached (DISPLAY=:97)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.display ? c.display : "no display");
    if (c.display) setenv("DISPLAY", c.display, 1);
    auto run =
        run_lumbora("wait 100\nquit\n", {.headless = false, .timeout = std::chrono::seconds(30)});
    unsetenv("DISPLAY");
    EXPECT_EQ(run.exit_code, 1) << run.stderr_text;
    EXPECT_NE(run.stderr_text.find(std::string("no display to open a window on: ") + c.says),
              std::string::npos)
        << run.stderr_text;
    EXPECT_NE(run.stderr_text.find("--headless runs without one"), std::string::npos);
  }
}

TEST(AppDriver, AScriptWithoutQuitEndsWithItsLastLineAlsoFromStandardInput) {
  // The last line has no newline at its end, yet it must run. Reaching the end of the input counts
  // as success, so the exit code is 0 as it would be after quit.
  for (bool on_stdin : {false, true}) {
    SCOPED_TRACE(on_stdin ? "stdin" : "file");
    auto run = run_lumbora("wait 100\ndump d.json", {.script_on_stdin = on_stdin});
    EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
    EXPECT_TRUE(run.dump(0).is_object());
  }
}

// Headless, frames are drawn only when asked for: the flag asks for one once the script has
// run, then ends the run; a script's quit comes first; without the flag no frame is drawn.
TEST(AppDriver, ExitAfterFirstFramePresentsOneFrameOnceTheScriptHasRun) {
  auto count_first_frames = [](const std::string& text) {
    size_t n = 0;
    // The search restarts one character after each hit, so repeated messages are counted one by
    // one. A plain find could not tell one frame from two.
    for (size_t at = text.find("first frame: "); at != std::string::npos;
         at = text.find("first frame: ", at + 1))
      ++n;
    return n;
  };
  // There is no quit here, so the script runs to its end and the frame follows. The dump shows the
  // home scene, which proves that the 3100 ms of waiting were not cut short by the flag.
  auto flagged = run_lumbora("wait 3100\ndump d.json\n", {.args = {"--exit-after-first-frame"}});
  EXPECT_EQ(flagged.exit_code, 0) << flagged.stderr_text;
  EXPECT_EQ(count_first_frames(flagged.stderr_text), 1u) << flagged.stderr_text;
  EXPECT_EQ(flagged.dump(0)["scene"], "scr_home");
  EXPECT_NE(flagged.stderr_text.find(" ms after start"), std::string::npos);

  // quit ends the run before the flag gets to ask for its frame, so the count is 0 even with the
  // flag.
  auto quit_first = run_lumbora("quit\n", {.args = {"--exit-after-first-frame"}});
  EXPECT_EQ(quit_first.exit_code, 0) << quit_first.stderr_text;
  EXPECT_EQ(count_first_frames(quit_first.stderr_text), 0u);

  auto no_flag = run_lumbora("wait 3100\n");
  EXPECT_EQ(no_flag.exit_code, 0) << no_flag.stderr_text;
  EXPECT_EQ(count_first_frames(no_flag.stderr_text), 0u);
}

TEST(AppDriver, ResourcesAreFoundBesideTheBinaryByDefault) {
  // Both runs use the same script and the same --seed, so their trees can be compared whole. The
  // second leaves the resources folder for the app to find.
  const char* script = "wait 3000\ndump d.json\nquit\n";
  auto given = run_lumbora(script, {.args = {"--seed", "3"}});
  auto found = run_lumbora(script, {.args = {"--seed", "3"}, .add_resources = false});
  ASSERT_EQ(given.exit_code, 0) << given.stderr_text;
  ASSERT_EQ(found.exit_code, 0) << found.stderr_text;
  // Two trees that both lack the seed data would also be equal. Requiring a panel in the first run
  // rules that out.
  EXPECT_NE(first_named(given.dump(0), "panel"), nullptr) << "the seed results did not show";
  EXPECT_EQ(found.dump(0)["root"], given.dump(0)["root"]);
}

TEST(AppDriver, HelpListsTheEngineFlagsAndTheAppSettingsAndRunsNothing) {
  auto run = run_lumbora("dump d.json\n", {.args = {"--help"}});
  EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
  // The first four are engine flags; --feed-base is a setting declared by the app, so help has to
  // merge both sources.
  for (const char* flag : {"--headless", "--script", "--device", "--seed", "--feed-base"}) {
    EXPECT_NE(run.stdout_text.find(flag), std::string::npos) << flag;
  }
  EXPECT_TRUE(run.dump(0).is_null());
}

// "Lumbora 2.30", then the commit the binary was built from: the one the build was told, else
// one the repository has, when the sources are a git checkout.
TEST(AppDriver, VersionNamesTheReleaseAndTheCommitAndRunsNothing) {
  auto run = run_lumbora("dump d.json\n", {.args = {"--version"}});
  EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
  EXPECT_TRUE(run.dump(0).is_null());
  std::istringstream lines(run.stdout_text);
  std::string release, commit;
  std::getline(lines, release);
  std::getline(lines, commit);
  EXPECT_EQ(release, "Lumbora 2.30");
  ASSERT_TRUE(commit.starts_with("commit ")) << run.stdout_text;
  if (const std::string told = LUMBORA_COMMIT; !told.empty()) {
    EXPECT_EQ(commit, "commit " + told);
    return;
  }
  const std::string hash = commit.substr(7, commit.find(' ', 7) - 7);
  const std::filesystem::path source = std::filesystem::canonical(testing_support::source_dir());
  const std::string git = "git -C '" + source.string() + "' ";
  // As the build judges it: the sources are the top of a checkout of their own.
  std::string top;
  if (FILE* out = popen((git + "rev-parse --show-toplevel 2>/dev/null").c_str(), "r")) {
    char line[4096];
    if (std::fgets(line, sizeof line, out)) top = line;
    pclose(out);
  }
  if (!top.empty() && top.back() == '\n') top.pop_back();
  std::error_code ec;
  if (top.empty() || std::filesystem::canonical(top, ec) != source) {
    EXPECT_EQ(commit, "commit unknown: not built from a git checkout");
    return;
  }
  EXPECT_EQ(hash.size(), 12u) << commit;
  EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos) << commit;
  EXPECT_EQ(std::system((git + "cat-file -e " + hash + "^{commit} 2>/dev/null").c_str()), 0)
      << "the repository has no commit " << hash;
}

// The README's flag table and --help list the same flags with the same arguments (where the
// help names a setting's argument VALUE, the README may say what kind of value it is).
TEST(AppDriver, TheReadmeListsEveryFlagThatHelpPrintsAndNoOther) {
  auto run = run_lumbora("", {.args = {"--help"}});
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  // "  --flag ARG   what it does": the flag and its argument end at two spaces.
  std::map<std::string, std::string> help;
  std::istringstream help_lines(run.stdout_text);
  for (std::string line; std::getline(help_lines, line);) {
    if (!line.starts_with("  --")) continue;
    // For "  --seed N   text" the next double space is at index 10, so 10 - 2 = 8 characters from
    // index 2 give "--seed N". A line with no description has no second double space, and the rest
    // of the line is taken.
    const std::string usage = line.substr(2, line.find("  ", 2) - 2);
    const size_t space = usage.find(' ');
    // The part before the first space is the flag and the remainder its argument. A flag without
    // an argument is stored with an empty string.
    help[usage.substr(0, space)] = space == std::string::npos ? "" : usage.substr(space + 1);
  }
  // Guards the parsing above: if the help layout changed and few lines matched, the comparison
  // would prove little.
  ASSERT_GT(help.size(), 20u) << run.stdout_text;

  // "| `--flag ARG` | what it does |", with "\\|" for a "|" of the argument.
  std::map<std::string, std::string> readme;
  std::ifstream in(testing_support::source_dir() / "README.md");
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("| `--")) continue;
    // The usage starts after the three characters "| `" and runs to the closing backtick and
    // column bar.
    std::string usage = line.substr(3, line.find("` |") - 3);
    // Each pass erases one backslash and keeps the bar behind it, so "yes\|no" becomes "yes|no",
    // the form that help prints.
    for (size_t at; (at = usage.find("\\|")) != std::string::npos;) usage.erase(at, 1);
    const size_t space = usage.find(' ');
    const std::string flag = usage.substr(0, space);
    // Checked before the assignment, because the map would silently replace the earlier row.
    EXPECT_FALSE(readme.count(flag)) << "listed twice: " << flag;
    readme[flag] = space == std::string::npos ? "" : usage.substr(space + 1);
  }
  for (const auto& [flag, argument] : help) {
    SCOPED_TRACE(flag);
    // Without this check readme[flag] would insert an empty argument, and a missing flag that
    // takes no argument would compare as equal.
    if (!readme.count(flag)) {
      ADD_FAILURE() << "the README does not list it";
      continue;
    }
    if (argument == "VALUE") {
      EXPECT_FALSE(readme[flag].empty());
    } else {
      EXPECT_EQ(readme[flag], argument);
    }
  }
  // The opposite direction: a flag dropped from the program must leave the table too.
  for (const auto& [flag, argument] : readme) {
    EXPECT_TRUE(help.count(flag)) << "the README lists " << flag << ", which --help does not";
  }
}

}  // namespace
