/*
 * Tests how presses, moves and wheel turns find their way to nodes in the display tree. A press is
 * offered from the topmost node down until a handler returns true; that node then has the focus
 * and receives the rest of the touch, wherever it goes. The fixture holds the tree, the Input that
 * works on it and a log. Its handlers add the node's name and the phase to the log, so a test
 * compares the whole order of deliveries at once.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/display/node.hpp"
#include "engine/input/touch.hpp"

using namespace engine;

namespace {

// The switch has no default, so a compiler can warn when a new phase is not handled; the last
// return serves values outside the enum.
const char* phase_name(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began:
      return "began";
    case TouchPhase::Moved:
      return "moved";
    case TouchPhase::Ended:
      return "ended";
    case TouchPhase::Cancelled:
      return "cancelled";
  }
  return "?";
}

class TouchTest : public ::testing::Test {
 protected:
  // A rectangle with its top-left at (x, y) that records every touch it gets.
  RectNode& touchable(Group& parent, std::string name, float x, float y, float w, float h,
                      bool takes = true) {
    auto& r = parent.add<RectNode>(w, h);
    // A zero anchor makes x and y the top-left corner; otherwise the rectangle would be centred on
    // them.
    r.anchor_x = r.anchor_y = 0;
    r.x = x, r.y = y;
    r.name = std::move(name);
    // The node owns this handler, so the reference to r lives as long as the handler does. The
    // event is logged before the answer is given, so a node that declines still appears in the
    // log.
    r.on_touch = [this, &r, takes](const TouchEvent& ev) {
      events.push_back(r.name + ":" + phase_name(ev.phase));
      return takes;
    };
    return r;
  }

  // Must stay ahead of input, which is built from it: members are constructed in this order and
  // destroyed in reverse.
  Group stage;
  Input input{stage};
  std::vector<std::string> events;
  using Log = std::vector<std::string>;
};

}  // namespace

TEST_F(TouchTest, HitTestTakesTheTopmostVisibleNodeWithAHandler) {
  auto& below = touchable(stage, "below", 0, 0, 100, 100);
  auto& group = stage.add<Group>();
  auto& above = touchable(group, "above", 50, 50, 100, 100);
  auto& decoration = stage.add<RectNode>(300, 300);  // on top of all, but has no handler
  (void)decoration;

  struct Case {
    Point at;
    const Node* expect;
  };
  // (75, 75) lies in both rectangles and goes to the upper one, while (200, 20) lies in neither.
  // The decoration is centred on the origin and reaches to 150, so it covers the first three
  // points without taking them.
  for (const Case& c : {Case{{75, 75}, &above}, Case{{25, 25}, &below}, Case{{125, 125}, &above},
                        Case{{200, 20}, nullptr}}) {
    EXPECT_EQ(input.hit_test(c.at), c.expect) << c.at.x << "," << c.at.y;
  }

  above.visible = false;
  EXPECT_EQ(input.hit_test({75, 75}), &below);
  above.visible = true;
  group.visible = false;  // an invisible ancestor hides the subtree from touches
  EXPECT_EQ(input.hit_test({75, 75}), &below);
  group.visible = true;
  stage.to_front(below);  // z-order decides, not insertion
  EXPECT_EQ(input.hit_test({75, 75}), &below);
}

TEST_F(TouchTest, AHandlerThatDeclinesPassesThePressDown) {
  touchable(stage, "below", 0, 0, 100, 100);
  touchable(stage, "above", 0, 0, 100, 100, /*takes=*/false);
  // The press goes to "above" first and, once declined, to the node beneath. The end goes to
  // "below" alone, because only the node that claimed the press follows the touch.
  input.touch(TouchPhase::Began, {10, 10});
  input.touch(TouchPhase::Ended, {10, 10});
  EXPECT_EQ(events, (Log{"above:began", "below:began", "below:ended"}));
}

TEST_F(TouchTest, GroupOffsetsScalesAndClipsShapeWhereChildrenAreHit) {
  auto& zoomed = stage.add<Group>();
  zoomed.x = zoomed.y = 100;
  zoomed.scale = 2;
  auto& dot = touchable(zoomed, "dot", 5, 5, 10, 10);  // on the stage: 110..130
  // In the group's coordinates this is (125 - 100) / 2 = 12.5 on both axes, inside the dot's 5 to
  // 15.
  EXPECT_EQ(input.hit_test({125, 125}), &dot);
  EXPECT_EQ(input.hit_test({108, 120}), nullptr);
  EXPECT_EQ(input.hit_test({132, 120}), nullptr);

  auto& view = stage.add<Group>();
  view.clip = Rect{0, 0, 100, 100};
  auto& row = touchable(view, "row", 0, 80, 100, 50);
  EXPECT_EQ(input.hit_test({50, 90}), &row);
  // The row reaches down to 130, but the view is clipped at 100, so the cut-off part cannot be
  // hit.
  EXPECT_EQ(input.hit_test({50, 110}), nullptr);
}

TEST_F(TouchTest, AClaimedTouchIsFollowedWhereverTheFingerGoes) {
  touchable(stage, "a", 0, 0, 50, 50);
  auto& b = touchable(stage, "b", 100, 0, 50, 50);
  Point start_seen{};
  // Copied out first because the assignment below overwrites the fixture's handler; the new one
  // calls the copy to keep the log going.
  auto record = b.on_touch;
  b.on_touch = [&, record](const TouchEvent& ev) {
    start_seen = ev.start;
    return record(ev);
  };

  input.touch(TouchPhase::Began, {110, 10});
  EXPECT_EQ(input.focus(), &b);
  input.touch(TouchPhase::Moved, {10, 10});  // over a, still b's touch
  input.touch(TouchPhase::Ended, {10, 10});
  input.touch(TouchPhase::Moved, {10, 10});  // nothing claims a bare move
  EXPECT_EQ(events, (Log{"b:began", "b:moved", "b:ended"}));
  // The start stays where the press began, at 110, although the finger has since moved to 10.
  EXPECT_FLOAT_EQ(start_seen.x, 110);
  EXPECT_EQ(input.focus(), nullptr);
}

TEST_F(TouchTest, AModalNodeSwallowsEveryTouchBelowIt) {
  auto& scene = stage.add<Group>();
  touchable(scene, "scene", 0, 0, 320, 480);
  auto& overlay = stage.add<Group>();
  // A touch that misses the overlay's own children stops here, so (10, 10) reaches nobody. Nodes
  // above the overlay are tried earlier and still get theirs, as the tab does at (10, 450).
  overlay.modal = true;
  touchable(overlay, "close", 100, 100, 40, 40);
  auto& top = stage.add<Group>();  // the tab bar lives above overlays
  touchable(top, "tab", 0, 440, 320, 40);
  int wheel_turns = 0;
  // Child 0 is the "scene" rectangle. It counts wheel turns to show that the overlay stops those
  // as well as presses.
  scene.child(0).on_wheel = [&](float) {
    ++wheel_turns;
    return true;
  };

  for (Point p : {Point{10, 10}, Point{120, 120}, Point{10, 450}}) {
    input.touch(TouchPhase::Began, p);
    input.touch(TouchPhase::Ended, p);
  }
  input.wheel({10, 10}, 3);
  EXPECT_EQ(events, (Log{"close:began", "close:ended", "tab:began", "tab:ended"}));
  EXPECT_EQ(wheel_turns, 0);

  events.clear();
  overlay.visible = false;  // a hidden overlay no longer blocks
  input.touch(TouchPhase::Began, {10, 10});
  input.wheel({10, 10}, 3);
  EXPECT_EQ(events, (Log{"scene:began"}));
  EXPECT_EQ(wheel_turns, 1);
}

TEST_F(TouchTest, TakeFocusCancelsTheOwnerAndHandsOnTheRest) {
  auto& list = touchable(stage, "list", 0, 0, 100, 300);
  auto& button = touchable(stage, "button", 0, 0, 100, 40);
  auto record = button.on_touch;
  button.on_touch = [&, record](const TouchEvent& ev) {
    record(ev);
    // Only a move hands the touch over, so the cancel that the button receives in return cannot
    // start a second handover. The list gets a began of its own and then the later moves and the
    // end, as if it had been pressed itself.
    if (ev.phase == TouchPhase::Moved) input.take_focus(list, ev);
    return true;
  };

  input.touch(TouchPhase::Began, {10, 10});
  input.touch(TouchPhase::Moved, {10, 30});
  input.touch(TouchPhase::Moved, {10, 60});
  input.touch(TouchPhase::Ended, {10, 60});
  EXPECT_EQ(events, (Log{"button:began", "button:moved", "button:cancelled", "list:began",
                         "list:moved", "list:ended"}));
}

TEST_F(TouchTest, AnOwnerRemovedMidTouchGetsNothingMore) {
  auto& dialog = touchable(stage, "dialog", 0, 0, 100, 100);
  auto record = dialog.on_touch;
  dialog.on_touch = [&, record](const TouchEvent& ev) {
    record(ev);
    // This only detaches the node; it is destroyed by flush_removed_nodes, so the handler can
    // still finish and return true.
    dialog.remove_from_parent();  // a dialog closing itself on press
    return true;
  };
  input.touch(TouchPhase::Began, {10, 10});
  // Destroys the dialog while the touch is still going on. The move and the end that follow must
  // find no owner, not a pointer to a dead node.
  flush_removed_nodes();
  input.touch(TouchPhase::Moved, {20, 20});
  input.touch(TouchPhase::Ended, {20, 20});
  EXPECT_EQ(events, (Log{"dialog:began"}));
  EXPECT_EQ(input.focus(), nullptr);
}

// A press and a wheel turn find what the tree holds once brought up to date: rows a list builds
// lazily, between two frames, are hit like those built by the last frame.
TEST_F(TouchTest, PressesAndWheelTurnsLayOutTheTreeBeforeTheHitTest) {
  struct Lazy : Group {
    std::function<void(Lazy&)> build;
    void layout() override {
      // layout may run many times, so rows are built only while the list is empty; otherwise each
      // run would add another.
      if (size() == 0) build(*this);
    }
  };
  auto& list = stage.add<Lazy>();
  list.build = [this](Lazy& self) {
    auto& row = touchable(self, "row", 0, 0, 100, 40);
    row.on_wheel = [this](float) {
      events.push_back("row:wheel");
      return true;
    };
  };

  // No frame has run yet, so the row exists only if the wheel turn itself lays out the tree before
  // looking for a target.
  input.wheel({10, 10}, 40);
  input.touch(TouchPhase::Began, {10, 10});
  input.touch(TouchPhase::Ended, {10, 10});
  EXPECT_EQ(events, (Log{"row:wheel", "row:began", "row:ended"}));
}

// A handler may clear or replace itself while it runs (a control that disables itself once
// used); the sanitizer build catches a handler destroyed under its own feet.
TEST_F(TouchTest, AHandlerMayClearItselfWhileItRuns) {
  auto& once = stage.add<RectNode>(100, 100);
  once.anchor_x = once.anchor_y = 0;
  const std::string label(64, 'x');  // held by the handler on the heap
  once.on_touch = [&, label](const TouchEvent& ev) {
    // The captured label is read after this line, so whoever calls the handler must keep it alive
    // until it returns, even though the node has already let it go.
    once.on_touch = nullptr;
    events.push_back(label.substr(0, 4) + ":" + phase_name(ev.phase));
    return true;
  };
  once.on_wheel = [&, label](float) {
    once.on_wheel = nullptr;
    events.push_back(label.substr(0, 4) + ":wheel");
    return true;
  };
  input.wheel({10, 10}, 1);
  input.touch(TouchPhase::Began, {10, 10});
  input.touch(TouchPhase::Ended, {10, 10});
  // By now the handler is gone, so the second press adds nothing; the end of the first one left no
  // entry either.
  input.touch(TouchPhase::Began, {10, 10});
  EXPECT_EQ(events, (Log{"xxxx:wheel", "xxxx:began"}));
}
