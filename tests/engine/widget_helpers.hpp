#pragma once
#include <string_view>
#include <vector>

#include "engine/display/node.hpp"
#include "engine/display/query.hpp"
#include "engine/input/touch.hpp"
#include "engine/runtime.hpp"

// Small helpers for the widget tests: finding nodes by name and feeding touches straight to
// a node's handler.
namespace widget_test {

inline std::vector<engine::Node*> named(engine::Node& root, std::string_view name) {
  return engine::find_nodes(root, {.name = name});
}

// The centre of a node in absolute content units.
inline engine::Point centre(const engine::Node& node) {
  engine::Rect r = node.stage_bounds();
  return {r.x + r.w / 2, r.y + r.h / 2};
}

inline bool send(engine::Node& node, engine::TouchPhase phase, engine::Point pos,
                 engine::Point start) {
  engine::TouchEvent ev{phase, pos, start, &node, 0};
  return node.on_touch(ev);
}

// A headless runtime, for touches that go through Input and for what lives in its layers.
struct RuntimeFixture {
  engine::Options options = [] {
    engine::Options o;
    o.headless = true;
    return o;
  }();
  engine::Runtime runtime{options};
};

}  // namespace widget_test
