/*
 * Turns the text of a script target into a search of the display tree, and tells whether a touch
 * at a point would arrive at the node found. The search runs over visible nodes in drawing order;
 * in_view then climbs from the node through the clips above it, while covering_node descends from
 * the root in the order touches are offered. Nothing is stored between calls, so an answer holds
 * for the tree as it stands at that moment.
 */
#include "engine/driver/target.hpp"

#include <charconv>
#include <cstdlib>

#include "engine/display/node.hpp"
#include "engine/display/query.hpp"

namespace engine {
namespace {

std::optional<float> parse_float(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  // strtof needs a terminated string, which a view does not promise. It must also consume the
  // whole copy, so "12px" is refused instead of read as 12.
  std::string copy(text);
  char* end = nullptr;
  float value = std::strtof(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  return value;
}

// Splits "VALUE#K" into VALUE and K when the text ends in '#' and digits.
void split_index(std::string_view text, Target& target) {
  // The last '#' counts, so "a#b#2" is the second "a#b". A tail that is not a number from 1 up, or
  // that overflows an int, stays in the value: "tab#0" looks for a node of exactly that name.
  size_t hash = text.rfind('#');
  if (hash != std::string_view::npos && hash + 1 < text.size()) {
    int k = 0;
    std::string_view digits = text.substr(hash + 1);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
    if (ec == std::errc() && end == digits.data() + digits.size() && k >= 1) {
      target.value = std::string(text.substr(0, hash));
      target.index = k;
      return;
    }
  }
  target.value = std::string(text);
}

bool matches(const Node& node, const Target& target) {
  switch (target.kind) {
    case Target::Kind::Name:
      return node.name == target.value;
    case Target::Kind::Text:
      if (auto* text = dynamic_cast<const TextNode*>(&node)) return text->text() == target.value;
      return false;
    case Target::Kind::Image:
      if (auto* image = dynamic_cast<const ImageNode*>(&node)) return image->path == target.value;
      return false;
    case Target::Kind::Point:
      return false;
  }
  return false;
}

// The walk of covering_node: top-down in drawing order (the last drawn first, a group's
// children before the group), as touches are offered.
enum class Reach { Nothing, Node, Covered };

// Nothing lets the search go on to the next sibling below; the other two results end it at once.
// `by` is set only along with Covered.
Reach reach(const Node& at, const Node& node, Point p, const Node*& by) {
  if (!at.visible) return Reach::Nothing;
  // Tested before the children, so nothing inside the target can count as covering it.
  if (&at == &node) return Reach::Node;
  if (const auto* group = dynamic_cast<const Group*>(&at)) {
    const auto& kids = group->children();
    // A child's parent coordinates are the group's own, where its clip is given.
    if (!kids.empty() &&
        (!group->clip || group->clip->contains(kids.front()->stage_to_parent(p)))) {
      for (size_t i = kids.size(); i-- > 0;) {
        if (Reach r = reach(*kids[i], node, p, by); r != Reach::Nothing) return r;
      }
    }
  }
  // Reached only when no child settled the matter, so a group's own handler comes after its
  // children. A modal node needs neither a handler nor a point within its bounds.
  if ((at.on_touch && at.stage_bounds().contains(p)) || at.modal) {
    by = &at;
    return Reach::Covered;
  }
  return Reach::Nothing;
}

}  // namespace

std::optional<Target> parse_target(std::string_view text) {
  Target target;
  auto starts = [&](std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) return false;
    text.remove_prefix(prefix.size());
    return true;
  };
  if (starts("name=")) {
    target.kind = Target::Kind::Name;
    split_index(text, target);
  } else if (starts("image=")) {
    target.kind = Target::Kind::Image;
    split_index(text, target);
  } else if (starts("text=")) {
    // A text may itself end in "#12" ("Draw #12"), so it takes no index.
    target.kind = Target::Kind::Text;
    target.value = std::string(text);
  } else {
    // Splitting at the first comma is enough: in "1,2,3" the second part is "2,3", which
    // parse_float refuses.
    size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    auto x = parse_float(text.substr(0, comma));
    auto y = parse_float(text.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    target.point = {*x, *y};
    return target;
  }
  // Refuses "name=" and "name=#2" alike; an empty name would otherwise match the nodes that have
  // none.
  if (target.value.empty()) return std::nullopt;
  return target;
}

std::string describe(const Target& target) {
  auto with_index = [&](const char* prefix) {
    std::string s = prefix + target.value;
    if (target.index > 0) s += "#" + std::to_string(target.index);
    return s;
  };
  switch (target.kind) {
    case Target::Kind::Name:
      return with_index("name=");
    case Target::Kind::Image:
      return with_index("image=");
    case Target::Kind::Text:
      return "text=" + target.value;
    case Target::Kind::Point:
      break;
  }
  return std::to_string(target.point.x) + "," + std::to_string(target.point.y);
}

// Without an index the walk runs to its end and later matches overwrite earlier ones, which leaves
// the last drawn. With an index, `reachable` is not consulted and the walk stops at the K-th
// match.
const Node* find_target(const Group& root, const Target& target,
                        const std::function<bool(const Node&)>& reachable) {
  if (target.kind == Target::Kind::Point) return nullptr;
  const Node* found = nullptr;
  const Node* found_reachable = nullptr;
  int seen = 0;
  auto visit = [&](const Node& node) {
    if (!matches(node, target)) return false;
    found = &node;
    if (target.index > 0) return ++seen == target.index;
    if (reachable && reachable(node)) found_reachable = &node;
    return false;
  };
  bool stopped = walk_tree(root, visit, /*visible_only=*/true);
  // With fewer than K matches `found` still holds the last one seen, which is not the one asked
  // for.
  if (target.index > 0 && !stopped) return nullptr;
  return found_reachable ? found_reachable : found;
}

bool in_view(const Node& node, Point p, Rect screen) {
  if (!screen.contains(p)) return false;
  const Node* below = &node;
  // Each clip is given in its group's own coordinates, which are the parent coordinates of the
  // child below, so the point is converted through that child. The climb starts at the parent: the
  // node's own clip is not tested.
  for (const Group* g = node.parent(); g; below = g, g = g->parent()) {
    if (g->clip && !g->clip->contains(below->stage_to_parent(p))) return false;
  }
  return true;
}

// Null also when the walk ends without meeting the node or anything that takes the touch, so
// callers test in_view as well.
const Node* covering_node(const Group& root, const Node& node, Point p) {
  const Node* by = nullptr;
  return reach(root, node, p, by) == Reach::Covered ? by : nullptr;
}

}  // namespace engine
