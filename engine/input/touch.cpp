#include "engine/input/touch.hpp"

#include <utility>
#include <vector>

#include "engine/display/node.hpp"

namespace engine {

namespace {

// Maps a node's parent coordinates to absolute content units: stage = p * s + o.
struct Transform {
  float ox = 0, oy = 0, s = 1;
  Rect apply(const Rect& r) const { return {ox + r.x * s, oy + r.y * s, r.w * s, r.h * s}; }
  Point unapply(Point p) const {
    if (s == 0) return {0, 0};
    return {(p.x - ox) / s, (p.y - oy) / s};
  }
};

// Walks the visible nodes under `pos` top-down (the last drawn first, children before their
// group) and offers each that `wants` to `take`. Stops when `take` returns true or when a
// modal node has been passed; returns true when the walk stopped.
template <class Wants, class Take>
bool walk_top_down(const Node& node, const Transform& xf, Point pos, Wants& wants, Take& take) {
  if (!node.visible) return false;
  if (const auto* group = dynamic_cast<const Group*>(&node)) {
    Transform inner{xf.ox + group->x * xf.s, xf.oy + group->y * xf.s, xf.s * group->scale};
    bool inside_clip = !group->clip || group->clip->contains(inner.unapply(pos));
    if (inside_clip) {
      const auto& kids = group->children();
      for (size_t i = kids.size(); i-- > 0;) {
        if (walk_top_down(*kids[i], inner, pos, wants, take)) return true;
      }
    }
  }
  if (wants(node) && xf.apply(node.local_bounds()).contains(pos) && take(const_cast<Node&>(node))) {
    return true;
  }
  return node.modal;
}

bool has_touch_handler(const Node& n) {
  return static_cast<bool>(n.on_touch);
}
bool has_wheel_handler(const Node& n) {
  return static_cast<bool>(n.on_wheel);
}

// The nodes that may take a press or wheel turn at `pos`, in the order they are offered it.
// Collected first: a handler that declines may still change the tree.
std::vector<std::pair<Node*, Guard>> candidates(const Group& stage, Point pos,
                                                bool (*wants)(const Node&)) {
  std::vector<std::pair<Node*, Guard>> out;
  auto take = [&out](Node& n) {
    out.emplace_back(&n, Guard(n.life()));
    return false;
  };
  walk_top_down(stage, Transform{}, pos, wants, take);
  return out;
}

// Runs a node's touch handler from a copy: the handler may replace or clear itself (a control
// that disables itself once used) while it runs.
bool deliver(Node& node, const TouchEvent& ev) {
  if (!node.on_touch) return false;
  auto handler = node.on_touch;
  return handler(ev);
}

}  // namespace

void Input::touch(TouchPhase phase, Point pos, int finger) {
  if (finger < 0 || finger >= kFingers) return;
  Claim& claim = claims_[finger];

  if (phase == TouchPhase::Began) {
    if (claim.active) touch(TouchPhase::Cancelled, pos, finger);
    // Rows a list builds lazily must exist before the finger is looked for among them.
    layout_tree(stage_);
    for (auto& [node, alive] : candidates(stage_, pos, has_touch_handler)) {
      if (!alive.alive() || !node->on_touch || !node->effectively_visible()) continue;
      TouchEvent ev{TouchPhase::Began, pos, pos, node, finger, this};
      if (deliver(*node, ev)) {
        // The handler may already have handed the touch on with take_focus.
        if (!claim.active) claim = Claim{node, Guard(node->life()), pos, true};
        return;
      }
    }
    return;
  }

  if (!claim.active) return;
  Node* owner = claim.node;
  bool owner_alive = claim.alive.alive();
  TouchEvent ev{phase, pos, claim.start, owner, finger, this};
  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) claim = Claim{};
  if (!owner_alive) {
    claim = Claim{};
    return;
  }
  deliver(*owner, ev);
}

void Input::take_focus(Node& new_owner, const TouchEvent& ev) {
  if (ev.finger < 0 || ev.finger >= kFingers) return;
  Claim& claim = claims_[ev.finger];
  Node* old = claim.active && claim.alive.alive() ? claim.node : nullptr;
  Point old_start = claim.start;
  claim = Claim{&new_owner, Guard(new_owner.life()), ev.pos, true};
  if (old && old != &new_owner) {
    deliver(*old, TouchEvent{TouchPhase::Cancelled, ev.pos, old_start, old, ev.finger, this});
  }
  deliver(new_owner, TouchEvent{TouchPhase::Began, ev.pos, ev.pos, &new_owner, ev.finger, this});
}

Node* Input::focus(int finger) const {
  if (finger < 0 || finger >= kFingers) return nullptr;
  const Claim& claim = claims_[finger];
  return claim.active && claim.alive.alive() ? claim.node : nullptr;
}

void Input::wheel(Point pos, float units) {
  layout_tree(stage_);
  for (auto& [node, alive] : candidates(stage_, pos, has_wheel_handler)) {
    if (!alive.alive() || !node->on_wheel) continue;
    // A copy, as for touches.
    auto handler = node->on_wheel;
    if (handler(units)) return;
  }
}

Node* Input::hit_test(Point pos) const {
  Node* found = nullptr;
  auto wants = has_touch_handler;
  auto take = [&found](Node& n) {
    found = &n;
    return true;
  };
  walk_top_down(stage_, Transform{}, pos, wants, take);
  return found;
}

}  // namespace engine
