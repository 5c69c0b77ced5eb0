/*
 * Turns one script line into a Command without running it. The line is cut at its first space or
 * tab into a verb and a trimmed argument, the verb is looked up in a table, and a switch then
 * checks the argument in the form that verb needs. Each failure leaves a message in `error` and
 * returns nothing; on success `error` is left as it was.
 */
#include "engine/driver/command.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace engine {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Accepts a finite number of milliseconds from 0 up, fractions and exponents included: "1e3" gives
// 1000. The text is copied because strtod needs a terminating NUL, which a string_view does not
// promise.
std::optional<double> parse_ms(std::string_view text) {
  std::string copy(trim(text));
  if (copy.empty()) return std::nullopt;
  char* end = nullptr;
  double ms = std::strtod(copy.c_str(), &end);
  // The end must be reached, so "250ms" is refused with `end` at the "m". strtod also reads "inf"
  // and "nan", which the isfinite test turns away.
  if (end != copy.c_str() + copy.size() || !std::isfinite(ms) || ms < 0) return std::nullopt;
  return ms;
}

struct Named {
  std::string_view name;
  Command::Verb verb;
};
constexpr Named kVerbs[] = {
    {"wait", Command::Verb::wait},
    {"settle", Command::Verb::settle},
    {"tap", Command::Verb::tap},
    {"press", Command::Verb::press},
    {"release", Command::Verb::release},
    {"drag", Command::Verb::drag},
    {"key", Command::Verb::key},
    {"shake", Command::Verb::shake},
    {"exit", Command::Verb::exit},
    {"dump", Command::Verb::dump},
    {"screenshot", Command::Verb::screenshot},
    {"quit", Command::Verb::quit},
};

}  // namespace

std::optional<Command> parse_command(std::string_view line, std::string& error) {
  // For "wait 250" the space is at 4, giving the verb "wait" and the argument "250". With no
  // space, substr(0, npos) takes the whole line as the verb.
  const size_t space = line.find_first_of(" \t");
  const std::string_view verb = line.substr(0, space);
  const std::string_view arg = space == std::string_view::npos ? "" : trim(line.substr(space));
  auto fail = [&](std::string why) -> std::optional<Command> {
    error = std::move(why);
    return std::nullopt;
  };

  Command command;
  bool known = false;
  for (const Named& v : kVerbs) {
    if (v.name == verb) command.verb = v.verb, known = true;
  }
  // This test has to come before the switch, because an unmatched command still holds its default
  // verb, quit.
  if (!known) return fail("unknown command \"" + std::string(verb) + "\"");

  using Verb = Command::Verb;
  switch (command.verb) {
    case Verb::wait:
    case Verb::settle: {
      auto ms = parse_ms(arg);
      if (!ms) {
        return fail(std::string(verb) + " needs a number of milliseconds, got \"" +
                    std::string(arg) + "\"");
      }
      command.ms = *ms;
      return command;
    }
    case Verb::tap:
    case Verb::press:
    case Verb::release: {
      auto target = parse_target(arg);
      if (!target) {
        return fail("bad target \"" + std::string(arg) +
                    "\" (expected name=NAME, name=NAME#K, text=TEXT, image=PATH or X,Y)");
      }
      command.target = std::move(*target);
      return command;
    }
    case Verb::drag: {
      // Words that are missing leave their strings empty, and an empty `ms_text` fails in
      // parse_ms, so a short line is refused below.
      std::istringstream words{std::string(arg)};
      std::string from_text, to_text, ms_text, extra;
      words >> from_text >> to_text >> ms_text;
      auto from = parse_target(from_text);
      auto to = parse_target(to_text);
      auto ms = parse_ms(ms_text);
      // The emptiness tests must stay ahead of the `->` uses. A fourth word makes the last read
      // succeed and so fails the command.
      if (!from || !to || !ms || from->kind != Target::Kind::Point ||
          to->kind != Target::Kind::Point || (words >> extra)) {
        return fail("drag needs X1,Y1 X2,Y2 MS, got \"" + std::string(arg) + "\"");
      }
      command.target = std::move(*from);
      command.to = std::move(*to);
      command.ms = *ms;
      return command;
    }
    case Verb::key:
      if (arg.empty()) return fail("key needs a key name, e.g. \"key back\"");
      command.text = std::string(arg);
      return command;
    case Verb::shake:
    case Verb::exit:
    case Verb::quit:
      if (!arg.empty()) return fail(std::string(verb) + " takes no argument");
      return command;
    case Verb::dump:
    case Verb::screenshot:
      if (arg.empty()) return fail(std::string(verb) + " needs a file name");
      command.text = std::string(arg);
      return command;
  }
  // Each verb returns inside the switch; this gives the function a result on the remaining path.
  return fail("unknown command \"" + std::string(verb) + "\"");
}

}  // namespace engine
