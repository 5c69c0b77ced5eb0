// The driver's script parser on any bytes, line by line as the driver reads them: it never
// crashes, and each line gives either a command whose values are usable or a reason.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/driver/command.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  while (std::getline(script, line)) {
    std::string error;
    const auto command = engine::parse_command(line, error);
    if (!command) {
      if (error.empty()) __builtin_trap();
      continue;
    }
    if (!std::isfinite(command->ms) || command->ms < 0) __builtin_trap();
    using Verb = engine::Command::Verb;
    const bool needs_text = command->verb == Verb::key || command->verb == Verb::dump ||
                            command->verb == Verb::screenshot;
    if (needs_text && command->text.empty()) __builtin_trap();
    if (command->verb == Verb::drag && (command->target.kind != engine::Target::Kind::Point ||
                                        command->to.kind != engine::Target::Kind::Point))
      __builtin_trap();
  }
  return 0;
}
