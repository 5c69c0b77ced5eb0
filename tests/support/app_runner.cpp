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

#include <gtest/gtest.h>

#include "tests/support/paths.hpp"

extern char** environ;

namespace testing_support {
namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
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
      if (l.size() > verb.size() + 1 && l.substr(0, verb.size()) == verb &&
          (l[verb.size()] == ' ' || l[verb.size()] == '\t')) {
        fs::path file{std::string(trim(l.substr(verb.size())))};
        if (file.is_relative()) file = folder / file;
        (verb == "dump" ? dumps : shots).push_back(file);
        line = std::string(verb) + " " + file.string();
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
  std::string templ =
      (fs::path(tmp && *tmp ? tmp : "/tmp") / (std::string(prefix) + "-XXXXXX")).string();
  if (!mkdtemp(templ.data())) {
    ADD_FAILURE() << "cannot make a temporary folder from " << templ;
    return {};
  }
  return templ;
}

const nlohmann::json& AppRun::dump(size_t i) const {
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
  other.owns_folder_ = false;
}

AppRun::~AppRun() {
  if (owns_folder_ && !std::getenv("LUMBORA_KEEP_TEST_FILES")) {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
}

AppRun run_lumbora(std::string_view script, const AppRunOptions& options) {
  AppRun run;
  run.folder = make_temp_dir("lumbora-run");
  if (run.folder.empty()) return run;
  run.owns_folder_ = true;
  run.documents = options.documents.empty() ? run.folder / "documents" : options.documents;

  std::vector<fs::path> dump_files;
  const fs::path script_file = run.folder / "script.txt";
  std::ofstream(script_file) << place_outputs(script, run.folder, dump_files, run.screenshots);

  std::vector<std::string> args = {
      (options.binary.empty() ? app_binary() : options.binary).string()};
  if (options.headless) args.push_back("--headless");
  if (options.add_resources) args.insert(args.end(), {"--resources", resource_dir().string()});
  args.insert(args.end(), {"--documents", run.documents.string(), "--script",
                           options.script_on_stdin ? std::string("-") : script_file.string()});
  if (!options.feed_base.empty()) args.insert(args.end(), {"--feed-base", options.feed_base});
  args.insert(args.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  const fs::path out_file = run.folder / "stdout.txt", err_file = run.folder / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(
      &actions, 0, options.script_on_stdin ? script_file.c_str() : "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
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
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(spawned);
    return run;
  }

  const auto started = std::chrono::steady_clock::now();
  const auto deadline = started + options.timeout;
  int status = 0;
  struct rusage usage {};
  for (;;) {
    pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (done < 0) {
      ADD_FAILURE() << "waitpid failed for the app";
      return run;
    }
    const auto now = std::chrono::steady_clock::now();
    if (options.kill_after && now >= started + *options.kill_after) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      status = -1;
      break;
    }
    if (now > deadline) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      ADD_FAILURE() << "the app did not finish within " << options.timeout.count() << " s";
      status = -1;
      break;
    }
    auto pause = std::chrono::steady_clock::duration(std::chrono::milliseconds(5));
    if (options.kill_after) pause = std::min(pause, started + *options.kill_after - now);
    std::this_thread::sleep_for(pause);
  }
  run.exit_code = (status != -1 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
  run.peak_resident_kib = usage.ru_maxrss;
  run.stdout_text = read_all(out_file);
  run.stderr_text = read_all(err_file);

  for (const auto& file : dump_files) {
    std::error_code ec;
    if (!fs::exists(file, ec)) {
      run.dumps.emplace_back(nullptr);
      continue;
    }
    run.dumps.push_back(nlohmann::json::parse(read_all(file), nullptr, /*allow_exceptions=*/false));
  }
  return run;
}

PngInfo read_png_info(const fs::path& file) {
  std::string bytes = read_all(file);
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  PngInfo info;
  if (bytes.size() < 33 || bytes.compare(0, 8, reinterpret_cast<const char*>(kSignature), 8) != 0 ||
      bytes.compare(12, 4, "IHDR") != 0) {
    return info;
  }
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
