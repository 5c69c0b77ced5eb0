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
#include "engine/driver/target.hpp"
#include "engine/runtime.hpp"

namespace engine {
namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::optional<double> parse_ms(std::string_view text) {
  std::string copy(trim(text));
  if (copy.empty()) return std::nullopt;
  char* end = nullptr;
  double ms = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || !std::isfinite(ms) || ms < 0) return std::nullopt;
  return ms;
}

class Runner {
 public:
  Runner(Runtime& rt, std::string_view source) : rt_(rt), source_(source) {}

  ScriptOutcome run(std::istream& in) {
    std::string line;
    while (std::getline(in, line)) {
      ++line_no_;
      std::string_view command = trim(line);
      if (command.empty() || command.front() == '#') continue;
      if (!execute(command)) return outcome_;
      if (outcome_.quit) return outcome_;
      if (rt_.quitting()) {
        outcome_.quit = true;
        return outcome_;
      }
    }
    return outcome_;
  }

 private:
  bool fail(const std::string& why) {
    outcome_.ok = false;
    outcome_.error = std::string(source_) + ":" + std::to_string(line_no_) + ": " + why;
    log("script: " + outcome_.error);
    return false;
  }

  bool execute(std::string_view line) {
    size_t space = line.find_first_of(" \t");
    std::string_view verb = line.substr(0, space);
    std::string_view arg = space == std::string_view::npos ? "" : trim(line.substr(space));

    if (verb == "wait" || verb == "settle") {
      auto ms = parse_ms(arg);
      if (!ms) {
        return fail(std::string(verb) + " needs a number of milliseconds, got \"" +
                    std::string(arg) + "\"");
      }
      if (verb == "wait") {
        rt_.run_for(*ms);
      } else if (!rt_.settle(*ms)) {
        log("script: settle: " + std::to_string(rt_.http().in_flight()) +
            " request(s) still in flight after " + std::string(arg) + " ms");
      }
      return true;
    }
    if (verb == "tap" || verb == "press" || verb == "release") return touch(verb, arg);
    if (verb == "drag") return drag(arg);
    if (verb == "key") {
      if (arg.empty()) return fail("key needs a key name, e.g. \"key back\"");
      std::string key(arg);
      rt_.events().dispatch_key({key, true});
      rt_.events().dispatch_key({key, false});
      rt_.run_turn();
      return true;
    }
    if (verb == "shake" || verb == "exit" || verb == "quit") {
      if (!arg.empty()) return fail(std::string(verb) + " takes no argument");
      if (verb == "quit") {
        outcome_.quit = true;
        return true;
      }
      if (verb == "shake") {
        rt_.events().dispatch_shake();
      } else {
        rt_.events().dispatch_exit();
      }
      rt_.run_turn();
      return true;
    }
    if (verb == "dump") {
      if (arg.empty()) return fail("dump needs a file name");
      // A log line or text that is not valid UTF-8 (a server's error page, say) is written
      // with U+FFFD in place of the bad bytes rather than ending the run.
      std::string text =
          rt_.dump().dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
      std::ofstream out{std::string(arg), std::ios::binary | std::ios::trunc};
      out << text;
      out.close();
      if (!out) return fail("cannot write the dump to \"" + std::string(arg) + "\"");
      return true;
    }
    if (verb == "screenshot") {
      if (arg.empty()) return fail("screenshot needs a file name");
      if (!rt_.screenshot(std::string(arg))) {
        return fail("cannot write the screenshot \"" + std::string(arg) + "\"");
      }
      return true;
    }
    return fail("unknown command \"" + std::string(verb) + "\"");
  }

  std::optional<Point> locate(std::string_view text) {
    auto target = parse_target(text);
    if (!target) {
      fail("bad target \"" + std::string(text) +
           "\" (expected name=NAME, name=NAME#K, text=TEXT, image=PATH or X,Y)");
      return std::nullopt;
    }
    rt_.update_layout();
    if (target->kind == Target::Kind::Point) return target->point;
    const Display& d = rt_.display();
    const Rect screen{-d.ox(), -d.oy(), d.W() + 2 * d.ox(), d.H() + 2 * d.oy()};
    auto centre = [](const Node& n) {
      Rect r = n.stage_bounds();
      return Point{r.x + r.w / 2, r.y + r.h / 2};
    };
    const Node* node = find_target(rt_.stage(), *target,
                                   [&](const Node& n) { return in_view(n, centre(n), screen); });
    if (!node) {
      fail("no visible node matches " + describe(*target));
      return std::nullopt;
    }
    const Point point = centre(*node);
    // A touch there would reach something else, or nothing: say so rather than miss.
    if (!in_view(*node, point, screen)) {
      fail(describe(*target) + " is out of view (its centre " + std::to_string(point.x) + "," +
           std::to_string(point.y) + " is off the screen or clipped away)");
      return std::nullopt;
    }
    return point;
  }

  bool touch(std::string_view verb, std::string_view arg) {
    auto point = locate(arg);
    if (!point) return false;
    Input& input = rt_.input();
    if (verb == "tap" || verb == "press") {
      input.touch(TouchPhase::Began, *point);
      down_ = *point;
      rt_.run_turn();
    }
    if (verb == "tap" || verb == "release") {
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

  bool drag(std::string_view arg) {
    std::istringstream words{std::string(arg)};
    std::string from_text, to_text, ms_text, extra;
    words >> from_text >> to_text >> ms_text;
    auto from = parse_target(from_text);
    auto to = parse_target(to_text);
    auto ms = parse_ms(ms_text);
    if (!from || !to || !ms || from->kind != Target::Kind::Point ||
        to->kind != Target::Kind::Point || (words >> extra)) {
      return fail("drag needs X1,Y1 X2,Y2 MS, got \"" + std::string(arg) + "\"");
    }
    Point a = from->point, b = to->point;
    Input& input = rt_.input();
    rt_.update_layout();
    input.touch(TouchPhase::Began, a);
    rt_.run_turn();
    // One move per frame, the last one at the end point.
    int steps = std::max(1, static_cast<int>(std::lround(*ms / kFrameMs)));
    // Whole microseconds from the start, so the drag lasts exactly MS.
    int64_t done_us = 0;
    for (int i = 1; i <= steps; ++i) {
      int64_t step_us = std::llround(*ms * 1000.0 * i / steps);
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
  std::optional<Point> down_;
  ScriptOutcome outcome_;
};

}  // namespace

ScriptOutcome run_script(Runtime& rt, std::istream& script, std::string_view source_name) {
  return Runner(rt, source_name).run(script);
}

}  // namespace engine
