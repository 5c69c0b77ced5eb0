#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/driver/target.hpp"

namespace engine {

// One line of a driver script, parsed (see script.hpp for what each command does).
struct Command {
  enum class Verb {
    wait,
    settle,
    tap,
    press,
    release,
    drag,
    key,
    shake,
    exit,
    dump,
    screenshot,
    quit
  };
  Verb verb = Verb::quit;
  double ms = 0;     // wait, settle, drag
  Target target;     // tap, press, release; where a drag starts
  Target to;         // where a drag ends
  std::string text;  // the key of `key`, the file of `dump` and `screenshot`
};

// Parses one command line (already trimmed, neither blank nor a comment). Nothing when it is
// malformed, with `error` saying why. A pure function: any bytes may be thrown at it.
std::optional<Command> parse_command(std::string_view line, std::string& error);

}  // namespace engine
