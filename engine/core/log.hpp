#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The app's plain-text log: lines written for the developer, kept in order (the driver's
// dump shows them) and echoed to standard error. Safe to call from any thread.
void log(std::string_view line);
std::vector<std::string> log_lines();
void set_log_echo(bool echo);  // default on
void clear_log();              // for tests

}  // namespace engine
