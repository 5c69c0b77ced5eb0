#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/display/node.hpp"

using namespace engine;

namespace {

// A node that runs a caller's code on each frame and counts its own destruction.
class Probe : public RectNode {
 public:
  Probe(std::string label, std::vector<std::string>& visits, int& destroyed)
      : RectNode(10, 10), visits_(visits), destroyed_(destroyed) {
    name = std::move(label);
  }
  ~Probe() override { ++destroyed_; }
  bool on_frame(double) override {
    visits_.push_back(name);
    if (action) action();
    // Still safe to touch after removing itself: destruction waits for the end of the turn.
    visits_.back() += "!";
    return false;
  }
  std::function<void()> action;

 private:
  std::vector<std::string>& visits_;
  int& destroyed_;
};

}  // namespace

TEST(NodeTree, DrawnOpacityIsOwnTimesEveryAncestors) {
  Group root;
  root.alpha = 0.5f;
  auto& mid = root.add<Group>();
  mid.alpha = 0.5f;
  auto& leaf = mid.add<RectNode>(10, 10);
  leaf.alpha = 0.8f;

  EXPECT_FLOAT_EQ(leaf.drawn_alpha(), 0.2f);
  EXPECT_FLOAT_EQ(mid.drawn_alpha(), 0.25f);
  EXPECT_FLOAT_EQ(leaf.alpha, 0.8f);  // the own value is left alone
  mid.alpha = 0;
  EXPECT_EQ(leaf.drawn_alpha(), 0.f);
}

TEST(NodeTree, VisibilityIsInheritedAndHiddenChildrenLeaveGroupBounds) {
  Group root;
  auto& group = root.add<Group>();
  auto& a = group.add<RectNode>(10, 10);
  a.anchor_x = a.anchor_y = 0;
  auto& b = group.add<RectNode>(10, 10);
  b.anchor_x = b.anchor_y = 0;
  b.x = 90;

  EXPECT_FLOAT_EQ(group.local_bounds().w, 100);
  b.visible = false;
  EXPECT_FLOAT_EQ(group.local_bounds().w, 10);
  EXPECT_FALSE(b.effectively_visible());
  b.visible = true;
  group.visible = false;
  EXPECT_FALSE(a.effectively_visible());
  EXPECT_TRUE(root.effectively_visible());
}

TEST(NodeTree, StageCoordinatesFollowEveryGroupsOffsetAndScale) {
  Group root;
  auto& outer = root.add<Group>();
  outer.x = 100, outer.y = 50;
  outer.scale = 2;
  auto& inner = outer.add<Group>();
  inner.x = 10, inner.y = 5;
  auto& rect = inner.add<RectNode>(20, 10);  // anchored at its centre
  rect.x = 10, rect.y = 10;

  Rect b = rect.stage_bounds();
  // inner origin on stage: (120, 60); rect's top-left in inner: (0, 5).
  EXPECT_FLOAT_EQ(b.x, 120);
  EXPECT_FLOAT_EQ(b.y, 70);
  EXPECT_FLOAT_EQ(b.w, 40);
  EXPECT_FLOAT_EQ(b.h, 20);

  Point p = rect.parent_to_stage({3, 4});
  EXPECT_FLOAT_EQ(p.x, 126);
  EXPECT_FLOAT_EQ(p.y, 68);
  Point back = rect.stage_to_parent(p);
  EXPECT_FLOAT_EQ(back.x, 3);
  EXPECT_FLOAT_EQ(back.y, 4);

  // The group's own bounds are its children's, clipped to its clip rectangle.
  EXPECT_FLOAT_EQ(inner.stage_bounds().x, 120);
  inner.clip = Rect{0, 0, 5, 100};
  EXPECT_FLOAT_EQ(inner.stage_bounds().w, 10);
}

TEST(NodeTree, RemovalDuringAWalkIsSafeAndDestroysAtTheEndOfTheTurn) {
  std::vector<std::string> visits;
  int destroyed = 0;
  Group root;
  auto& a = root.add<Probe>("a", visits, destroyed);
  auto& b = root.add<Probe>("b", visits, destroyed);
  auto& c = root.add<Probe>("c", visits, destroyed);
  auto& d = root.add<Probe>("d", visits, destroyed);
  auto& e = root.add<Probe>("e", visits, destroyed);
  NodeRef<Probe> ref_b(b), ref_c(c), ref_a(a);

  // b takes itself and its next sibling out; d takes out a node the walk has passed.
  b.action = [&] {
    b.remove_from_parent();
    c.remove_from_parent();
  };
  d.action = [&] { a.remove_from_parent(); };
  (void)e;

  frame_tree(root, 16.7);

  EXPECT_EQ(visits, (std::vector<std::string>{"a!", "b!", "d!", "e!"}));
  EXPECT_EQ(root.size(), 2u);
  EXPECT_EQ(destroyed, 0);
  // Gone from the tree and from every weak handle at once, though not yet destroyed.
  EXPECT_FALSE(ref_a);
  EXPECT_FALSE(ref_b);
  EXPECT_FALSE(ref_c);
  EXPECT_EQ(b.parent(), nullptr);

  flush_removed_nodes();
  EXPECT_EQ(destroyed, 3);
}

TEST(NodeTree, RemovingAGroupEndsTheLifeOfItsWholeSubtree) {
  Group root;
  auto& panel = root.add<Group>();
  auto& label = panel.add<RectNode>(5, 5);
  Guard label_life(label.life());
  NodeRef<RectNode> keep_label(label);

  panel.clear();  // children go too, deferred like remove_from_parent
  EXPECT_EQ(panel.size(), 0u);
  EXPECT_FALSE(label_life.alive());
  EXPECT_FALSE(keep_label);

  auto& again = panel.add<RectNode>(5, 5);
  NodeRef<RectNode> ref_again(again);
  Guard panel_life(panel.life());
  panel.remove_from_parent();
  EXPECT_FALSE(panel_life.alive());
  EXPECT_FALSE(ref_again);
  flush_removed_nodes();
}

TEST(NodeTree, ToFrontAndToBackReorderDrawingOrder) {
  Group root;
  auto& a = root.add<RectNode>(1, 1);
  auto& b = root.add<RectNode>(1, 1);
  auto& c = root.add<RectNode>(1, 1);
  root.to_front(a);
  EXPECT_EQ(&root.child(2), &a);
  root.to_back(c);
  EXPECT_EQ(&root.child(0), &c);
  EXPECT_EQ(&root.child(1), &b);
}
