#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/geometry.hpp"

namespace engine {

class Node;
class Group;

// What a script command touches: "name=NAME", "name=NAME#K", "text=TEXT", "image=PATH",
// "image=PATH#K" or "X,Y" in content units.
struct Target {
  enum class Kind { Name, Text, Image, Point };
  Kind kind = Kind::Point;
  std::string value;  // the name, text or image path
  int index = 0;      // K of "#K" (from 1); 0: the topmost match
  Point point;        // Kind::Point
};

std::optional<Target> parse_target(std::string_view text);
std::string describe(const Target& target);

// The node a target names among the visible nodes of `root` (in tree order, which is drawing
// order): the K-th match, or without K the topmost (last drawn). Without K, a match for which
// `reachable` says no (a row scrolled out of its list, a button under a bar) gives way to the
// topmost one it accepts; only when it accepts none is the topmost match returned. Null when
// none matches.
const Node* find_target(const Group& root, const Target& target,
                        const std::function<bool(const Node&)>& reachable = nullptr);

// Whether a touch at `p` (absolute content units) can reach `node`: on the screen, and inside
// the clip of every group above it (a row scrolled out of its list is not).
bool in_view(const Node& node, Point p, Rect screen);

// What would take a touch at `p` before `node` does: a visible node drawn above it, outside
// its subtree, that takes touches there (one with a touch handler whose bounds hold `p`), or
// a modal one (which swallows every touch that reaches it). Null when the touch reaches
// `node` first. Nodes without a handler (a label, a decoration) let a touch through, and
// what lies inside `node` is its own (a button's label, a row's text).
const Node* covering_node(const Group& root, const Node& node, Point p);

}  // namespace engine
