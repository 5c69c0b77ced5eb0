#include "engine/core/log.hpp"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
struct LogState {
  std::mutex mutex;
  std::vector<std::string> lines;
  bool echo = true;
};
LogState& state() {
  static LogState s;
  return s;
}
}  // namespace

void log(std::string_view line) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.lines.emplace_back(line);
  // A standard error that cannot be written (its reader gone) is written no more.
  if (s.echo && std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data()) < 0)
    s.echo = false;
}

std::vector<std::string> log_lines() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // The copy is made while the lock is held.
  return s.lines;
}

void set_log_echo(bool echo) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.echo = echo;
}

void clear_log() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.lines.clear();
}

}  // namespace engine
