/*
 * Runs the app as a child process on a script and gathers what it leaves behind. start_lumbora
 * makes the run's folder, points the script's outputs into it and spawns the child with its
 * streams redirected; finish() reaps the child under a deadline and only then reads the files
 * back. The AppRun travels inside the RunningApp until finish() moves it out, and the duty to
 * delete the folder goes with it. A pid_ of -1 means there is no child to wait for, so finish() is
 * for calling once.
 */
#include "tests/support/app_runner.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "tests/support/paths.hpp"

extern char** environ;

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// A missing file and an empty one both give an empty string; a caller that must tell them apart
// checks for the file first, as finish() does for dumps.
std::string read_all(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // The carriage return goes too, so a script with CRLF line ends does not get one at the end of a
  // file name.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Rewrites relative dump and screenshot files into `folder`; lists them in order.
std::string place_outputs(std::string_view script, const fs::path& folder,
                          std::vector<fs::path>& dumps, std::vector<fs::path>& shots) {
  std::string out;
  std::istringstream lines{std::string(script)};
  std::string line;
  while (std::getline(lines, line)) {
    std::string_view l = trim(line);
    for (std::string_view verb : {"dump", "screenshot"}) {
      // A blank and something after it must follow the verb: a bare "dump" or a longer word that
      // begins with it passes through unchanged.
      if (l.size() > verb.size() + 1 && l.substr(0, verb.size()) == verb &&
          (l[verb.size()] == ' ' || l[verb.size()] == '\t')) {
        fs::path file{std::string(trim(l.substr(verb.size())))};
        // With the run's folder /tmp/r, "dump d.json" becomes "dump /tmp/r/d.json"; an absolute
        // path stays as it is but is listed all the same.
        if (file.is_relative()) file = folder / file;
        (verb == "dump" ? dumps : shots).push_back(file);
        line = std::string(verb) + " " + file.string();
        // l still views the old text of line, which has just been replaced, so the loop must end
        // before l is read again.
        break;
      }
    }
    out += line + "\n";
  }
  return out;
}

}  // namespace

fs::path make_temp_dir(std::string_view prefix) {
  const char* tmp = std::getenv("TMPDIR");
  // mkdtemp overwrites the six X's in place, hence a writable string and not a temporary. An empty
  // TMPDIR counts as unset.
  std::string templ =
      (fs::path(tmp && *tmp ? tmp : "/tmp") / (std::string(prefix) + "-XXXXXX")).string();
  if (!mkdtemp(templ.data())) {
    ADD_FAILURE() << "cannot make a temporary folder from " << templ;
    return {};
  }
  return templ;
}

const nlohmann::json& AppRun::dump(size_t i) const {
  // Static, so that the reference returned for a missing dump outlives the call.
  static const nlohmann::json none;
  if (i >= dumps.size()) {
    ADD_FAILURE() << "the run has no dump #" << i << " (it has " << dumps.size() << ")\n"
                  << stderr_text;
    return none;
  }
  return dumps[i];
}

AppRun::AppRun(AppRun&& other) noexcept
    : exit_code(other.exit_code),
      stdout_text(std::move(other.stdout_text)),
      stderr_text(std::move(other.stderr_text)),
      peak_resident_kib(other.peak_resident_kib),
      dumps(std::move(other.dumps)),
      screenshots(std::move(other.screenshots)),
      folder(std::move(other.folder)),
      documents(std::move(other.documents)),
      owns_folder_(other.owns_folder_) {
  // Moving a bool only copies it; left true, the moved-from run would also try to remove the
  // folder.
  other.owns_folder_ = false;
}

AppRun::~AppRun() {
  if (owns_folder_ && !std::getenv("LUMBORA_KEEP_TEST_FILES")) {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
}

RunningApp start_lumbora(std::string_view script, const AppRunOptions& options) {
  RunningApp app;
  AppRun& run = app.run_;
  app.timeout_ = options.timeout;
  app.kill_after_ = options.kill_after;
  run.folder = make_temp_dir("lumbora-run");
  // The failure is already reported; pid_ is still -1, so finish() returns at once with exit_code
  // -1.
  if (run.folder.empty()) return app;
  run.owns_folder_ = true;
  run.documents = options.documents.empty() ? run.folder / "documents" : options.documents;

  const fs::path script_file = run.folder / "script.txt";
  // The temporary stream closes at the end of this statement, so the script is wholly written
  // before the child starts.
  std::ofstream(script_file) << place_outputs(script, run.folder, app.dump_files_, run.screenshots);

  std::vector<std::string> args =
      program_command(options.binary.empty() ? app_binary() : options.binary);
  if (options.headless) args.push_back("--headless");
  if (options.add_resources) args.insert(args.end(), {"--resources", resource_dir().string()});
  args.insert(args.end(), {"--documents", run.documents.string(), "--script",
                           options.script_on_stdin ? std::string("-") : script_file.string()});
  if (!options.feed_base.empty()) args.insert(args.end(), {"--feed-base", options.feed_base});
  args.insert(args.end(), options.args.begin(), options.args.end());
  // These pointers lead into the strings of args, which must not change from here until the spawn.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  app.out_file_ = run.folder / "stdout.txt";
  app.err_file_ = run.folder / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(
      &actions, 0, options.script_on_stdin ? script_file.c_str() : "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, app.out_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  // With a descriptor given, err_file_ is not created and stderr_text ends up empty.
  if (options.stderr_fd >= 0)
    posix_spawn_file_actions_adddup2(&actions, options.stderr_fd, 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, app.err_file_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> env_entries;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    const bool locale = entry.starts_with("LC_ALL=") || entry.starts_with("LC_MESSAGES=") ||
                        entry.starts_with("LANG=");
    if (!locale) env_entries.emplace_back(entry);
  }
  for (const auto& [name, value] : options.locale) env_entries.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& e : env_entries) envp.push_back(e.data());
  envp.push_back(nullptr);
  // posix_spawn does not search the PATH, and it returns the error number instead of setting
  // errno, so strerror takes the result itself.
  int spawned = posix_spawn(&app.pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(spawned);
    app.pid_ = -1;
  }
  // Both the timeout and kill_after count from this moment.
  app.started_ = std::chrono::steady_clock::now();
  return app;
}

// Taking the pid out of other keeps its destructor from killing the child that now belongs here.
RunningApp::RunningApp(RunningApp&& other) noexcept
    : run_(std::move(other.run_)),
      dump_files_(std::move(other.dump_files_)),
      out_file_(std::move(other.out_file_)),
      err_file_(std::move(other.err_file_)),
      pid_(std::exchange(other.pid_, -1)),
      started_(other.started_),
      timeout_(other.timeout_),
      kill_after_(other.kill_after_) {}

RunningApp::~RunningApp() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    // Reaps the child so that no zombie stays; run_ is destroyed after this body, so the folder
    // goes only once the child is dead.
    waitpid(pid_, nullptr, 0);
  }
}

bool RunningApp::wait_for_dump(size_t i, std::chrono::milliseconds max) {
  const auto until = std::chrono::steady_clock::now() + max;
  for (;;) {
    std::error_code ec;
    if (i < dump_files_.size() && fs::exists(dump_files_[i], ec)) return true;
    // An app that has ended writes no more (it is left to finish() to collect).
    siginfo_t info{};
    // WNOWAIT leaves the exit status for finish(). While the child runs, WNOHANG returns 0 and
    // si_pid stays 0, so it does not match pid_.
    const bool ended =
        pid_ <= 0 ||
        waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        info.si_pid == pid_;
    if (ended || std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

AppRun RunningApp::finish() {
  AppRun run = std::move(run_);
  if (pid_ <= 0) return run;
  const pid_t pid = std::exchange(pid_, -1);
  const auto deadline = started_ + timeout_;
  int status = 0;
  struct rusage usage {};
  for (;;) {
    // wait4 also fills in this one child's resource usage, from which the peak memory is taken.
    pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (done < 0) {
      ADD_FAILURE() << "waitpid failed for the app";
      return run;
    }
    const auto now = std::chrono::steady_clock::now();
    // Tested before the timeout, so a planned kill is not reported as a failure.
    if (kill_after_ && now >= started_ + *kill_after_) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      status = -1;
      break;
    }
    if (now > deadline) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      ADD_FAILURE() << "the app did not finish within " << timeout_.count() << " s";
      status = -1;
      break;
    }
    auto pause = std::chrono::steady_clock::duration(std::chrono::milliseconds(5));
    // Shortens the last sleep to hit the kill moment: with 3 ms left it sleeps 3 ms, not 5. The
    // check above guarantees that the remainder is positive.
    if (kill_after_) pause = std::min(pause, started_ + *kill_after_ - now);
    std::this_thread::sleep_for(pause);
  }
  run.exit_code = (status != -1 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
  run.peak_resident_kib = usage.ru_maxrss;
  run.stdout_text = read_all(out_file_);
  run.stderr_text = read_all(err_file_);

  for (const auto& file : dump_files_) {
    std::error_code ec;
    if (!fs::exists(file, ec)) {
      // A null holds the place, so that dump(i) still matches the script's i-th dump.
      run.dumps.emplace_back(nullptr);
      continue;
    }
    // Text that does not parse, such as a dump cut short by a kill, gives a discarded value
    // instead of an exception.
    run.dumps.push_back(nlohmann::json::parse(read_all(file), nullptr, /*allow_exceptions=*/false));
  }
  return run;
}

AppRun run_lumbora(std::string_view script, const AppRunOptions& options) {
  return start_lumbora(script, options).finish();
}

void expect_runs_as_the_build(const fs::path& binary) {
  const char* script = "wait 3100\ndump d.json\nquit\n";
  // Both runs get the same seed, since their whole node trees are compared below.
  auto installed =
      run_lumbora(script, {.args = {"--seed", "3"}, .binary = binary, .add_resources = false});
  auto built = run_lumbora(script, {.args = {"--seed", "3"}});
  ASSERT_EQ(installed.exit_code, 0) << installed.stderr_text;
  ASSERT_EQ(built.exit_code, 0) << built.stderr_text;
  EXPECT_EQ(installed.dump(0)["scene"], "scr_home");
  EXPECT_EQ(installed.dump(0)["root"], built.dump(0)["root"])
      << binary << " did not show what the build shows";
}

PngInfo read_png_info(const fs::path& file) {
  std::string bytes = read_all(file);
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  PngInfo info;
  // 33 bytes are the signature (8) and the whole IHDR chunk: length 4, type 4, data 13, checksum
  // 4. The type therefore stands at 12, the width at 16 and the height at 20.
  if (bytes.size() < 33 || bytes.compare(0, 8, reinterpret_cast<const char*>(kSignature), 8) != 0 ||
      bytes.compare(12, 4, "IHDR") != 0) {
    return info;
  }
  // PNG numbers are big-endian: 00 00 02 D0 gives 2 * 256 + 208 = 720. The casts stop bytes from
  // 0x80 up from being sign-extended.
  auto be32 = [&](size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) |
           (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) |
           static_cast<unsigned char>(bytes[at + 3]);
  };
  info.valid = true;
  info.width = be32(16);
  info.height = be32(20);
  return info;
}

}  // namespace testing_support
