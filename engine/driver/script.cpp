/*
 * Reads commands one line at a time, parses each and carries it out on the runtime before the next
 * line is read, so a malformed line comes to light only after the lines above it have taken
 * effect. A command aimed at a node is first resolved to a point through the tree walks in
 * target.cpp, and the touch is then sent by coordinates. One Runner carries what outlives a
 * command: the line number for messages, where the finger went down, and the outcome. A step that
 * fails records its error in that outcome and returns false, which ends the loop.
 */
#include "engine/driver/script.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/driver/command.hpp"
#include "engine/driver/target.hpp"
#include "engine/runtime.hpp"

namespace engine {
namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

// The result is a view into the caller's characters and lives no longer than they do. The casts
// are needed because isspace is undefined for a negative char, which a byte of UTF-8 text can be.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

class Runner {
 public:
  Runner(Runtime& rt, std::string_view source) : rt_(rt), source_(source) {}

  ScriptOutcome run(std::istream& in) {
    std::string line;
    while (std::getline(in, line)) {
      // Counted before blank and comment lines are skipped, so the number in an error matches the
      // line in the script file.
      ++line_no_;
      std::string_view command = trim(line);
      if (command.empty() || command.front() == '#') continue;
      if (!execute(command)) return outcome_;
      if (outcome_.quit) return outcome_;
      // The app may quit by itself during a command's turn; that is reported like a quit command,
      // and the remaining lines do not run.
      if (rt_.quitting()) {
        outcome_.quit = true;
        return outcome_;
      }
    }
    return outcome_;
  }

 private:
  // The result is false in every case, so that a caller can record the error and stop with a
  // single return statement.
  bool fail(const std::string& why) {
    outcome_.ok = false;
    outcome_.error = std::string(source_) + ":" + std::to_string(line_no_) + ": " + why;
    log("script: " + outcome_.error);
    return false;
  }

  bool execute(std::string_view line) {
    std::string error;
    std::optional<Command> parsed = parse_command(line, error);
    if (!parsed) return fail(error);
    const Command& c = *parsed;
    using Verb = Command::Verb;
    switch (c.verb) {
      case Verb::wait:
        rt_.run_for(c.ms);
        return true;
      case Verb::settle:
        // Running out of time is not an error: the count still in flight is logged and the script
        // goes on.
        if (!rt_.settle(c.ms)) {
          log("script: settle: " + std::to_string(rt_.http().in_flight()) +
              " request(s) still in flight after " + ms_text(line) + " ms");
        }
        return true;
      case Verb::tap:
      case Verb::press:
      case Verb::release:
        return touch(c.verb, c.target);
      case Verb::drag:
        return drag(c.target.point, c.to.point, c.ms);
      case Verb::key:
        // Press and release are both dispatched before the loop turns, so one turn follows the
        // pair.
        rt_.events().dispatch_key({c.text, true});
        rt_.events().dispatch_key({c.text, false});
        rt_.run_turn();
        return true;
      case Verb::quit:
        outcome_.quit = true;
        return true;
      case Verb::shake:
        rt_.events().dispatch_shake();
        rt_.run_turn();
        return true;
      case Verb::exit:
        rt_.events().dispatch_exit();
        rt_.run_turn();
        return true;
      case Verb::dump: {
        // A log line or text that is not valid UTF-8 (a server's error page, say) is written
        // with U+FFFD in place of the bad bytes rather than ending the run.
        std::string text =
            rt_.dump().dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        std::ofstream out{c.text, std::ios::binary | std::ios::trunc};
        out << text;
        // Closed before the test because buffered bytes may reach the disk only now. A file that
        // could not be opened is caught by the same test.
        out.close();
        if (!out) return fail("cannot write the dump to \"" + c.text + "\"");
        return true;
      }
      case Verb::screenshot:
        if (!rt_.screenshot(c.text)) return fail("cannot write the screenshot \"" + c.text + "\"");
        return true;
    }
    return true;
  }

  // The argument of a settle line as written, for its log line.
  static std::string ms_text(std::string_view line) {
    // The line is already trimmed and starts with the verb, so "settle  500" gives "500".
    const size_t space = line.find_first_of(" \t");
    return std::string(trim(space == std::string_view::npos ? "" : line.substr(space)));
  }

  // Layout is brought up to date first, since bounds and clips are read from it. A target given as
  // coordinates is returned as it is, without the checks for view and cover.
  std::optional<Point> locate(const Target& target) {
    rt_.update_layout();
    if (target.kind == Target::Kind::Point) return target.point;
    const Display& d = rt_.display();
    // The screen reaches past the content by ox and oy on both sides: with W = 320 and ox = 20 it
    // runs from -20 to 340.
    const Rect screen{-d.ox(), -d.oy(), d.W() + 2 * d.ox(), d.H() + 2 * d.oy()};
    auto centre = [](const Node& n) {
      Rect r = n.stage_bounds();
      return Point{r.x + r.w / 2, r.y + r.h / 2};
    };
    const Group& stage = rt_.stage();
    // The checks here only steer the choice among several matches. They are repeated below because
    // find_target can still return a node that fails them: one picked by index, or the topmost
    // when none passes.
    const Node* node = find_target(stage, target, [&](const Node& n) {
      const Point c = centre(n);
      return in_view(n, c, screen) && !covering_node(stage, n, c);
    });
    if (!node) {
      fail("no visible node matches " + describe(target));
      return std::nullopt;
    }
    const Point point = centre(*node);
    const std::string where = std::to_string(point.x) + "," + std::to_string(point.y);
    // A touch there would reach something else, or nothing: say so rather than miss.
    if (!in_view(*node, point, screen)) {
      fail(describe(target) + " is out of view (its centre " + where +
           " is off the screen or clipped away)");
      return std::nullopt;
    }
    if (const Node* over = covering_node(stage, *node, point)) {
      fail(describe(target) + " is covered (its centre " + where + " lies under " +
           node_label(*over) + ", which would take the touch)");
      return std::nullopt;
    }
    return point;
  }

  // "button \"tab_hot\"", or the kind alone for a node the code gave no name.
  static std::string node_label(const Node& node) {
    std::string label(node.type_name());
    if (!node.name.empty()) label += " \"" + node.name + "\"";
    return label;
  }

  // A tap is both halves, a press the first and a release the second. The target is located once,
  // so a tap ends where it began even if its first turn moved or removed the node.
  bool touch(Command::Verb verb, const Target& target) {
    auto point = locate(target);
    if (!point) return false;
    Input& input = rt_.input();
    if (verb == Command::Verb::tap || verb == Command::Verb::press) {
      input.touch(TouchPhase::Began, *point);
      down_ = *point;
      rt_.run_turn();
    }
    if (verb == Command::Verb::tap || verb == Command::Verb::release) {
      // A finger lifted elsewhere than it went down slides there first.
      if (down_ && (down_->x != point->x || down_->y != point->y)) {
        input.touch(TouchPhase::Moved, *point);
      }
      input.touch(TouchPhase::Ended, *point);
      down_.reset();
      rt_.run_turn();
    }
    return true;
  }

  bool drag(Point a, Point b, double ms) {
    Input& input = rt_.input();
    rt_.update_layout();
    input.touch(TouchPhase::Began, a);
    rt_.run_turn();
    // One move per frame, the last one at the end point.
    int steps = std::max(1, static_cast<int>(std::lround(ms / kFrameMs)));
    // Whole microseconds from the start, so the drag lasts exactly MS.
    int64_t done_us = 0;
    for (int i = 1; i <= steps; ++i) {
      // Rounding the running total instead of each step keeps errors from adding up: 50 ms in 3
      // steps gives totals of 16667, 33333 and 50000, so waits of 16667, 16666 and 16667
      // microseconds.
      int64_t step_us = std::llround(ms * 1000.0 * i / steps);
      rt_.run_for(static_cast<double>(step_us - done_us) / 1000.0);
      done_us = step_us;
      float t = static_cast<float>(i) / steps;
      input.touch(TouchPhase::Moved, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
    input.touch(TouchPhase::Ended, b);
    down_.reset();
    rt_.run_turn();
    return true;
  }

  Runtime& rt_;
  std::string_view source_;
  int line_no_ = 0;
  // Where the finger went down and has not been lifted; empty otherwise, and then a release sends
  // its end without a slide.
  std::optional<Point> down_;
  ScriptOutcome outcome_;
};

}  // namespace

ScriptOutcome run_script(Runtime& rt, std::istream& script, std::string_view source_name) {
  return Runner(rt, source_name).run(script);
}

}  // namespace engine
