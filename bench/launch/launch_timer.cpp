// Times programs from launch to their first frame, interleaved: round after round, each case
// runs once (in an order that turns every round), so that a machine busy for a moment weighs
// on every case alike. A case's first frame is when it prints a line starting with
// "first frame:" on standard error; its peak memory is its maximum resident set. After one
// round that is not counted (the files read are then in the page cache for every case), it
// prints one line per case:
//
//   case=NAME runs=N first_ms=MEDIAN first_min=MIN first_max=MAX exit_ms=MEDIAN rss_kib=MEDIAN
//
//   lumbora-launch-timer --runs N --case NAME -- PROGRAM ARGS... [--case NAME -- ...]
//
// An argument "@FRESH@" is replaced by a new empty folder for each run (removed after it).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Case {
  std::string name;
  std::vector<std::string> argv;
  std::vector<double> first_ms, exit_ms;
  std::vector<long> rss_kib;
};

double now_ms() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

struct Run {
  bool ok = false;
  double first_ms = 0, exit_ms = 0;
  long rss_kib = 0;
  std::string why;
};

Run run_once(const Case& c) {
  Run run;
  std::string fresh;
  std::vector<std::string> args = c.argv;
  for (std::string& a : args) {
    if (a != "@FRESH@") continue;
    if (fresh.empty()) {
      std::string pattern = (std::filesystem::temp_directory_path() / "launch-XXXXXX").string();
      if (!mkdtemp(pattern.data())) {
        run.why = "cannot make a fresh folder";
        return run;
      }
      fresh = pattern;
    }
    a = fresh;
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int fds[2];
  if (pipe(fds) != 0) {
    run.why = "no pipe";
    return run;
  }
  const double start = now_ms();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDERR_FILENO);
    if (FILE* null = std::fopen("/dev/null", "r+")) {
      dup2(fileno(null), STDIN_FILENO);
      dup2(fileno(null), STDOUT_FILENO);
    }
    close(fds[0]);
    close(fds[1]);
    execvp(argv[0], argv.data());
    std::perror(argv[0]);
    _exit(127);
  }
  close(fds[1]);
  std::string pending, last_lines;
  bool seen = false;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) {
    const double at = now_ms();
    pending.append(buf, static_cast<size_t>(n));
    size_t nl;
    while ((nl = pending.find('\n')) != std::string::npos) {
      const std::string line = pending.substr(0, nl);
      pending.erase(0, nl + 1);
      if (!seen && line.rfind("first frame:", 0) == 0) {
        seen = true;
        run.first_ms = at - start;
      }
      last_lines = line;
    }
  }
  close(fds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.exit_ms = now_ms() - start;
  run.rss_kib = usage.ru_maxrss;
  if (!fresh.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(fresh, ec);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    run.why = "exited with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
              " (" + last_lines + ")";
  } else if (!seen) {
    run.why = "printed no \"first frame:\" line";
  } else {
    run.ok = true;
  }
  return run;
}

template <class T>
T median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

int usage() {
  std::fprintf(stderr,
               "usage: lumbora-launch-timer --runs N --case NAME -- PROGRAM ARGS... "
               "[--case NAME -- ...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 0;
  std::vector<Case> cases;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc && cases.empty()) {
      runs = std::atoi(argv[++i]);
    } else if (a == "--case" && i + 2 < argc && std::string(argv[i + 2]) == "--") {
      cases.push_back({argv[i + 1], {}, {}, {}, {}});
      i += 2;
    } else if (!cases.empty()) {
      cases.back().argv.push_back(a);
    } else {
      return usage();
    }
  }
  if (runs < 1 || cases.empty()) return usage();
  for (const Case& c : cases) {
    if (c.argv.empty()) return usage();
  }

  for (int round = -1; round < runs; ++round) {
    for (size_t k = 0; k < cases.size(); ++k) {
      Case& c = cases[(k + static_cast<size_t>(std::max(round, 0))) % cases.size()];
      const Run r = run_once(c);
      if (!r.ok) {
        std::fprintf(stderr, "launch-timer: %s %s\n", c.name.c_str(), r.why.c_str());
        return 1;
      }
      if (round < 0) continue;  // the warm-up round
      c.first_ms.push_back(r.first_ms);
      c.exit_ms.push_back(r.exit_ms);
      c.rss_kib.push_back(r.rss_kib);
    }
  }
  for (const Case& c : cases) {
    std::printf(
        "case=%s runs=%d first_ms=%.2f first_min=%.2f first_max=%.2f exit_ms=%.2f rss_kib=%ld\n",
        c.name.c_str(), runs, median(c.first_ms),
        *std::min_element(c.first_ms.begin(), c.first_ms.end()),
        *std::max_element(c.first_ms.begin(), c.first_ms.end()), median(c.exit_ms),
        median(c.rss_kib));
  }
  return 0;
}
