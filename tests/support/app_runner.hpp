#pragma once
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/types.h>

#include <nlohmann/json.hpp>

// Runs the built app (build/lumbora) as a black box: a script in, exit code, dumps and
// screenshots out.
//
//   auto run = testing_support::run_lumbora(
//       "wait 500\n"
//       "tap name=btn_results\n"
//       "dump state.json\n"
//       "screenshot home.png\n"
//       "quit\n",
//       {.args = {"--device", "ipad"}});
//   EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
//   EXPECT_EQ(run.dump(0)["scene"], "scr_home");
//   run.screenshots[0]  // the PNG's path
//
// A relative file of a `dump` or `screenshot` command is written into the run's own
// temporary folder; the dumps are parsed in script order, the screenshot paths listed in
// script order. The folder (and the documents folder made for the run) is removed when the
// AppRun goes, unless LUMBORA_KEEP_TEST_FILES is set in the environment.
namespace testing_support {

struct AppRunOptions {
  std::vector<std::string> args = {};    // extra flags, e.g. {"--device", "ipad", "--seed", "7"}
  std::filesystem::path documents = {};  // empty: a fresh documents folder inside the run's folder
  std::filesystem::path binary = {};     // the app to run; empty: build/lumbora
  bool headless = true;                  // adds --headless
  bool add_resources = true;             // adds --resources build/resources
  bool script_on_stdin = false;          // passes --script - and feeds the script on standard input
  // The results server (--feed-base). By default a closed local port, so that no run reaches
  // the internet; a --feed-base in `args` wins.
  std::string feed_base = "https://127.0.0.1:9";
  // The locale variables the app sees, e.g. {{"LANG", "zh_TW.UTF-8"}}. LC_ALL, LC_MESSAGES and
  // LANG are taken out of the test's own environment, so that a run does not follow the
  // locale of whoever runs the tests.
  std::vector<std::pair<std::string, std::string>> locale = {};
  std::chrono::seconds timeout{120};  // the app is killed after this (exit_code -1)
  // Kills the app with SIGKILL this long after it starts, if it is still running then (a crash
  // at that moment; not a test failure).
  std::optional<std::chrono::microseconds> kill_after = std::nullopt;
  // The app's standard error: this descriptor (a pipe, say) instead of a file read back into
  // stderr_text.
  int stderr_fd = -1;
};

struct AppRunOptions;
class AppRun;
class RunningApp;
AppRun run_lumbora(std::string_view script, const AppRunOptions& options);
RunningApp start_lumbora(std::string_view script, const AppRunOptions& options);

class AppRun {
 public:
  int exit_code = -1;          // the app's exit status; -1 if it was killed or died on a signal
  std::string stdout_text;     // what it wrote on standard output
  std::string stderr_text;     // what it wrote on standard error (its log is echoed there)
  long peak_resident_kib = 0;  // the most memory it held at once (its resident high-water mark)
  std::vector<nlohmann::json> dumps;  // each dump in script order (null if it was not written)
  std::vector<std::filesystem::path> screenshots;  // each screenshot's path, in script order
  std::filesystem::path folder;                    // the run's temporary folder
  std::filesystem::path documents;                 // the documents folder the app used

  // The i-th dump; fails the test (and returns null) when there is none.
  const nlohmann::json& dump(size_t i = 0) const;

  AppRun() = default;
  AppRun(AppRun&& other) noexcept;
  AppRun& operator=(AppRun&&) = delete;
  AppRun(const AppRun&) = delete;
  ~AppRun();

 private:
  friend RunningApp start_lumbora(std::string_view, const AppRunOptions&);
  friend class RunningApp;
  bool owns_folder_ = false;
};

// Writes the script to a file and runs build/lumbora --script FILE with the options' flags.
AppRun run_lumbora(std::string_view script, const AppRunOptions& options = {});

// The same, left running, for a test that acts while the app runs (starts a second one, sends
// a signal, lets a held answer go): finish() waits for it as run_lumbora does. One dropped
// unfinished is killed.
class RunningApp {
 public:
  pid_t pid() const { return pid_; }
  // Waits until the file of the script's i-th dump appears: false when the app ends first or
  // the time runs out.
  bool wait_for_dump(size_t i, std::chrono::milliseconds max = std::chrono::seconds(60));
  AppRun finish();

  RunningApp(RunningApp&& other) noexcept;
  RunningApp& operator=(RunningApp&&) = delete;
  ~RunningApp();

 private:
  friend RunningApp start_lumbora(std::string_view, const AppRunOptions&);
  RunningApp() = default;
  AppRun run_;
  std::vector<std::filesystem::path> dump_files_;
  std::filesystem::path out_file_, err_file_;
  pid_t pid_ = -1;
  std::chrono::steady_clock::time_point started_;
  std::chrono::seconds timeout_{120};
  std::optional<std::chrono::microseconds> kill_after_;
};

RunningApp start_lumbora(std::string_view script, const AppRunOptions& options = {});

// Runs an installed copy of the app (`binary`, which finds its resources from its own place)
// and the build's app through the same short script to Last Draw, and expects the installed one
// to show what the build shows.
void expect_runs_as_the_build(const std::filesystem::path& binary);

// A fresh private temporary folder (for documents shared by several runs, say). The caller
// removes it.
std::filesystem::path make_temp_dir(std::string_view prefix = "lumbora-test");

// Whether a file starts with the PNG signature, and its width and height from the IHDR chunk.
struct PngInfo {
  bool valid = false;
  int width = 0, height = 0;
};
PngInfo read_png_info(const std::filesystem::path& file);

}  // namespace testing_support
