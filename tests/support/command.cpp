/*
 * Runs shell command lines through popen and returns their output and exit code.
 */
#include "tests/support/command.hpp"

#include <sys/wait.h>

#include <cstdio>

namespace testing_support {

CommandOutcome run_command(const std::string& command) {
  CommandOutcome outcome;
  // The parentheses make 2>&1 cover every command of a line such as "a; b", not just the last.
  std::FILE* pipe = ::popen(("(" + command + ") 2>&1").c_str(), "r");
  if (!pipe) return outcome;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    outcome.output.append(buffer, n);
  const int status = ::pclose(pipe);
  if (status != -1 && WIFEXITED(status)) outcome.exit_code = WEXITSTATUS(status);
  return outcome;
}

bool have_program(std::string_view name) {
  return run_command("command -v " + shell_quote(name)).exit_code == 0;
}

std::string shell_quote(std::string_view text) {
  std::string quoted = "'";
  // Closes the quotes, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace testing_support
