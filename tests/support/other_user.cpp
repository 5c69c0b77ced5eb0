/*
 * Drops a piece of test code to another user by forking: the child sheds root, runs the piece and
 * writes its returned string into a pipe, while the parent collects that text and then the exit
 * status. The same user lookup serves the folder helpers, so a folder handed over beforehand
 * belongs to the user the child becomes.
 */
#include "tests/support/other_user.hpp"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

OtherUser other_user() {
  if (::getuid() != 0) return {::getuid(), ::getgid()};
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) throw std::runtime_error("there is no user nobody to drop to");
  return {nobody->pw_uid, nobody->pw_gid};
}

void give_to_other_user(const std::filesystem::path& folder) {
  const OtherUser user = other_user();
  // Without root the ids are the caller's own, so the chown leaves the owner as it was.
  if (::chown(folder.c_str(), user.uid, user.gid) != 0 || ::chmod(folder.c_str(), 0700) != 0)
    throw std::runtime_error("cannot hand " + folder.string() + " over");
}

void open_to_other_user(const std::filesystem::path& folder) {
  if (::chmod(folder.c_str(), 0755) != 0)
    throw std::runtime_error("cannot open " + folder.string() + " to others");
}

ChildOutcome run_as_other_user(const std::function<std::string()>& piece) {
  const OtherUser user = other_user();
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::close(out[0]);
    // Groups go before the user id: once setuid has given up root, the process may no longer
    // change them.
    if (::getuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0))
      ::_exit(255);
    const std::string said = piece();
    // A pipe may take only part of a long string, so the rest is offered again.
    for (size_t at = 0; at < said.size();) {
      const ssize_t n = ::write(out[1], said.data() + at, said.size() - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    // No exit handlers: they belong to the test process that forked.
    ::_exit(0);
  }
  ::close(out[1]);
  ChildOutcome outcome;
  char buffer[4096];
  // Read to the end before waiting: a child with more output than the pipe holds would otherwise
  // block forever.
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
    outcome.output.append(buffer, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) != 255) outcome.exit_code = WEXITSTATUS(status);
  return outcome;
}

}  // namespace testing_support
