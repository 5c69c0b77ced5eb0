/*
 * Runs the results server as a child process and talks to it over two pipes: a thread reads its
 * output for the port and the requests, and release() writes to its input. The constructor sees to
 * the certificates, spawns the server and waits for its port. From then on the reader thread and
 * the callers share port, ended and requests under one mutex, and the reader wakes the waiters
 * after each line.
 */
#include "tests/support/results_server.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "tests/support/paths.hpp"

extern char** environ;

namespace testing_support {

namespace fs = std::filesystem;

struct ResultsServer::Impl {
  pid_t pid = -1;
  int out_fd = -1;
  std::thread reader;
  mutable std::mutex mutex;
  std::condition_variable changed;
  int port = 0;
  bool ended = false;
  std::vector<std::string> requests;

  int in_fd = -1;  // the server ends when this closes, even if the test process dies

  // The order matters: ending the process closes its end of the output pipe, which lets
  // read_lines() leave its loop and join() return. out_fd closes last because the reader uses it
  // until then. A second call finds nothing left to do.
  void stop() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      int status = 0;
      ::waitpid(pid, &status, 0);
      pid = -1;
    }
    if (in_fd >= 0) ::close(in_fd), in_fd = -1;
    if (reader.joinable()) reader.join();
    if (out_fd >= 0) ::close(out_fd), out_fd = -1;
  }

  // A read may stop in the middle of a line or bring several, so text waits in pending for its
  // newline; a last line without one is dropped.
  void read_lines() {
    std::string pending;
    char buf[4096];
    for (;;) {
      ssize_t n = ::read(out_fd, buf, sizeof buf);
      if (n <= 0) break;
      pending.append(buf, static_cast<size_t>(n));
      size_t nl;
      while ((nl = pending.find('\n')) != std::string::npos) {
        std::string line = pending.substr(0, nl);
        pending.erase(0, nl + 1);
        std::lock_guard lock(mutex);
        if (line.rfind("GET ", 0) == 0) {
          requests.push_back(line.substr(4));
        } else if (line.rfind("listening on ", 0) == 0) {
          // The port follows the last colon: a line ending in ":40123" gives 40123.
          port = std::atoi(line.substr(line.rfind(':') + 1).c_str());
        }
        changed.notify_all();
      }
    }
    std::lock_guard lock(mutex);
    // Lets waiters give up at once when the output ends, instead of waiting out their time.
    ended = true;
    changed.notify_all();
  }
};

fs::path ResultsServer::certificate_dir() {
  // Runs once per process; if it throws, dir stays unset and the next call tries again.
  static const fs::path dir = [] {
    fs::path d = binary_dir() / "test-ca";
    // Tests run side by side: one makes the certificates while the others wait for it.
    const std::string lock_file = (binary_dir() / "test-ca.lock").string();
    // flock() holds until the descriptor closes; O_CLOEXEC keeps the script from inheriting it.
    const int lock = ::open(lock_file.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0)
      throw std::runtime_error("cannot lock " + lock_file);
    // The script does nothing when the certificates are already there.
    std::string cmd =
        "bash '" + (source_dir() / "tools" / "make-test-ca.sh").string() + "' '" + d.string() + "'";
    const int rc = std::system(cmd.c_str());
    ::close(lock);
    if (rc != 0) throw std::runtime_error("make-test-ca.sh failed");
    return d;
  }();
  return dir;
}

fs::path ResultsServer::ca_file() {
  return certificate_dir() / "ca.pem";
}

fs::path ResultsServer::default_data_dir() {
  return binary_dir() / "tools" / "results_server" / "data";
}

ResultsServer::ResultsServer() : ResultsServer(Options{}) {}

ResultsServer::ResultsServer(Options options) : impl_(std::make_unique<Impl>()) {
  const fs::path certs = certificate_dir();
  const char* leaf = options.certificate == Certificate::trusted      ? "server"
                     : options.certificate == Certificate::other_host ? "otherhost"
                                                                      : "untrusted";
  std::vector<std::string> args = program_command(binary_dir() / "lumbora-results-server");
  // Port 0 asks for a free port, so tests side by side do not collide; read_lines() learns the
  // number.
  args.insert(args.end(), {"--cert", (certs / (std::string(leaf) + ".pem")).string(), "--key",
                           (certs / (std::string(leaf) + ".key")).string(), "--port", "0",
                           "--exit-with-stdin"});
  if (!options.data.empty()) {
    args.push_back("--data");
    args.push_back(options.data.string());
  }
  args.insert(args.end(), options.faults.begin(), options.faults.end());
  // These pointers lead into args, which must not change before posix_spawn().
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int fds[2], in[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made by dup2 stay open across exec, unlike the O_CLOEXEC originals. If the server
  // kept in[1], the write end of its own input, it would never see that input end.
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&actions, in[0]);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  int rc = posix_spawn(&impl_->pid, argv[0], &actions, nullptr, argv.data(), environ);
  // The parent's copy of fds[1] must go too, or read_lines() would never reach the end of the
  // output.
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  ::close(in[0]);
  impl_->in_fd = in[1];
  if (rc != 0) {
    ::close(fds[0]);
    ::close(in[1]);
    throw std::runtime_error("cannot start " + args[0]);
  }
  impl_->out_fd = fds[0];
  impl_->reader = std::thread([impl = impl_.get()] { impl->read_lines(); });

  std::unique_lock lock(impl_->mutex);
  impl_->changed.wait_for(lock, std::chrono::seconds(10),
                          [&] { return impl_->port > 0 || impl_->ended; });
  if (impl_->port <= 0) {
    // The reader needs the mutex to finish, so stop() would wait forever with it held. It is
    // called here because the destructor does not run when a constructor throws.
    lock.unlock();
    impl_->stop();
    throw std::runtime_error("the results server did not start");
  }
}

ResultsServer::~ResultsServer() {
  impl_->stop();
}

int ResultsServer::port() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->port;
}

std::string ResultsServer::base_url() const {
  return "https://127.0.0.1:" + std::to_string(port());
}

void ResultsServer::release(const std::string& target) {
  const std::string line = "release " + target + "\n";
  // Keeps lines sent by several threads whole; a partial write counts as a failure.
  std::lock_guard lock(impl_->mutex);
  if (impl_->in_fd < 0 ||
      ::write(impl_->in_fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
    throw std::runtime_error("cannot tell the results server to release " + target);
}

std::vector<std::string> ResultsServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

bool ResultsServer::wait_for_requests(size_t count, std::chrono::milliseconds max) {
  std::unique_lock lock(impl_->mutex);
  // The server's end also stops the wait, so the count is checked again: with 2 of 3 requests
  // there by then, the answer is false.
  return impl_->changed.wait_for(lock, max, [&] {
    return impl_->requests.size() >= count || impl_->ended;
  }) && impl_->requests.size() >= count;
}

}  // namespace testing_support
