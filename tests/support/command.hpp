#pragma once
#include <string>
#include <string_view>

// Host programs the tests use as they stand (validators, dpkg, readelf), run through the shell.
namespace testing_support {

struct CommandOutcome {
  int exit_code = -1;  // -1 when the shell could not run it or it died on a signal
  std::string output;  // what it wrote on standard output and standard error, interleaved
};

// Runs a shell command line and collects what it says.
CommandOutcome run_command(const std::string& command);

// Whether a program of that name is on the PATH.
bool have_program(std::string_view name);

// `text` quoted as one word for the shell.
std::string shell_quote(std::string_view text);

}  // namespace testing_support
