/*
 * Keeps the display tree's links, coordinates and walks. A node that leaves its group either goes
 * back to the caller through detach, alive and ready to be added again, or into one shared pending
 * list, where its life ends at once but its memory stays until flush_removed_nodes. The walks rely
 * on that delay: a handler can remove nodes while a walk still holds pointers to them, so the
 * flush must wait until no walk is running.
 */
#include "engine/display/node.hpp"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {

// Nodes taken out of the tree this turn, destroyed together at its end.
std::vector<std::unique_ptr<Node>>& removed_nodes() {
  static std::vector<std::unique_ptr<Node>> nodes;
  return nodes;
}

Rect scaled_rect(float ox, float oy, float s, const Rect& r) {
  return {ox + r.x * s, oy + r.y * s, r.w * s, r.h * s};
}

// Rects that do not overlap give a zero size, never a negative one: spans 0..10 and 20..30 give x0
// = 20, x1 = 10 and so width 0.
Rect intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.right(), b.right()), y1 = std::min(a.bottom(), b.bottom());
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// Calls `visit` on every node under `group` (and on its children's subtrees), parents first.
// Children may be removed or added while the walk runs: after each child the walk finds its
// place again, so a removed node's successors are not skipped.
template <class Visit>
void walk_children(const Group& group, Visit& visit) {
  const auto& kids = group.children();
  Guard group_alive(group.life());
  for (size_t i = 0; i < kids.size() && group_alive.alive(); ++i) {
    Node* child = kids[i].get();
    Guard alive(child->life());
    visit(*child);
    // A child that was removed or moved to another group during its visit is not descended into.
    if (alive.alive() && child->parent() == &group) {
      if (auto* sub = dynamic_cast<Group*>(child)) walk_children(*sub, visit);
    }
    if (i < kids.size() && kids[i].get() == child) continue;
    auto it = std::find_if(kids.begin(), kids.end(),
                           [child](const std::unique_ptr<Node>& k) { return k.get() == child; });
    if (it != kids.end()) {
      i = static_cast<size_t>(it - kids.begin());
    } else {
      // The child left; whatever now stands in its place comes next.
      --i;
    }
  }
}

}  // namespace

Node::~Node() = default;

// With w = 100, scale = 2, anchor_x = 0.5 and x = 50, the drawn width is 200 and the left edge 50
// - 100 = -50. Rotation is not counted.
Rect Node::local_bounds() const {
  float sw = w * scale, sh = h * scale;
  return {x - anchor_x * sw, y - anchor_y * sh, sw, sh};
}

Point Node::parent_to_stage(Point p) const {
  // Climbs from the parent outwards. A 5 inside a group at x = 10, scale 2 becomes 20; a further
  // group at 100, scale 0.5 makes it 110.
  for (const Group* g = parent_; g; g = g->parent()) {
    p = {g->x + p.x * g->scale, g->y + p.y * g->scale};
  }
  return p;
}

Point Node::stage_to_parent(Point p) const {
  // parent_to_stage is p * s + origin, with s the product of the ancestors' scales.
  float s = 1;
  for (const Group* g = parent_; g; g = g->parent()) s *= g->scale;
  Point origin = parent_to_stage({0, 0});
  // A zero scale puts every point on the origin, so there is no inverse to compute.
  if (s == 0) return {0, 0};
  return {(p.x - origin.x) / s, (p.y - origin.y) / s};
}

Rect Node::stage_bounds() const {
  Rect local = local_bounds();
  float s = 1;
  // Starts at the parent because local_bounds already includes the node's own scale.
  for (const Group* g = parent_; g; g = g->parent()) s *= g->scale;
  Point tl = parent_to_stage({local.x, local.y});
  return {tl.x, tl.y, local.w * s, local.h * s};
}

bool Node::effectively_visible() const {
  for (const Node* n = this; n; n = n->parent()) {
    if (!n->visible) return false;
  }
  return true;
}

float Node::drawn_alpha() const {
  float a = 1;
  for (const Node* n = this; n; n = n->parent()) a *= n->alpha;
  return a;
}

void Node::end_life() {
  life_.end();
  if (auto* g = dynamic_cast<Group*>(this)) {
    for (const auto& child : g->children()) child->end_life();
  }
}

void Node::remove_from_parent() {
  if (!parent_) return;
  std::unique_ptr<Node> self = parent_->detach(*this);
  destroy_at_end_of_turn(std::move(self));
}

void destroy_at_end_of_turn(std::unique_ptr<Node> node) {
  // Null arrives here when detach did not find the node among the children.
  if (!node) return;
  assert(node->parent() == nullptr && "detach a node before handing it over");
  node->end_life();
  removed_nodes().push_back(std::move(node));
}

void flush_removed_nodes() {
  auto& nodes = removed_nodes();
  // A destructor may remove further nodes; keep going until none are left.
  while (!nodes.empty()) {
    // Destructors may append to the shared list, so the batch is emptied apart from it; what they
    // add is taken by the next round.
    std::vector<std::unique_ptr<Node>> batch;
    batch.swap(nodes);
    batch.clear();
  }
}

Node& Group::adopt(std::unique_ptr<Node> child, size_t index) {
  assert(child && "adding a null node");
  assert(child->parent_ == nullptr);
  child->parent_ = this;
  Node& ref = *child;
  // An index past the end means on top: 9 in a group of three becomes 3.
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
  return ref;
}

std::unique_ptr<Node> Group::detach(Node& child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const std::unique_ptr<Node>& c) { return c.get() == &child; });
  if (it == children_.end()) return nullptr;
  // Ownership moves out before the erase, which would otherwise destroy the node. Its life goes
  // on, so NodeRefs to it still work.
  std::unique_ptr<Node> out = std::move(*it);
  children_.erase(it);
  out->parent_ = nullptr;
  return out;
}

void Group::clear() {
  std::vector<std::unique_ptr<Node>> gone;
  gone.swap(children_);
  for (auto& child : gone) {
    child->parent_ = nullptr;
    destroy_at_end_of_turn(std::move(child));
  }
}

void Group::to_front(Node& child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const std::unique_ptr<Node>& c) { return c.get() == &child; });
  // Moving B to the front turns A B C D into A C D B: the others keep their order. A node that is
  // not a child changes nothing.
  if (it != children_.end()) std::rotate(it, it + 1, children_.end());
}

void Group::to_back(Node& child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const std::unique_ptr<Node>& c) { return c.get() == &child; });
  if (it != children_.end()) std::rotate(children_.begin(), it, it + 1);
}

Rect Group::local_bounds() const {
  // Without this flag the union would start from (0, 0) and stretch to the group's origin even
  // when no child is near it.
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (const auto& child : children_) {
    if (!child->visible) continue;
    Rect b = child->local_bounds();
    if (!any) {
      x0 = b.x, y0 = b.y, x1 = b.right(), y1 = b.bottom();
      any = true;
    } else {
      x0 = std::min(x0, b.x), y0 = std::min(y0, b.y);
      x1 = std::max(x1, b.right()), y1 = std::max(y1, b.bottom());
    }
  }
  Rect inner = any ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{0, 0, 0, 0};
  if (clip) inner = any ? intersect(inner, *clip) : Rect{clip->x, clip->y, 0, 0};
  return scaled_rect(x, y, scale, inner);
}

void layout_tree(Node& root) {
  auto visit = [](Node& n) { n.layout(); };
  root.layout();
  if (auto* g = dynamic_cast<Group*>(&root)) walk_children(*g, visit);
}

bool frame_tree(Node& root, double dt_ms) {
  bool moving = root.on_frame(dt_ms);
  // on_frame stands left of the || so that it runs for every node; the other way round, the first
  // moving node would stop the rest from being called.
  auto visit = [dt_ms, &moving](Node& n) { moving = n.on_frame(dt_ms) || moving; };
  if (auto* g = dynamic_cast<Group*>(&root)) walk_children(*g, visit);
  return moving;
}

}  // namespace engine
