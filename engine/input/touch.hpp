#pragma once
#include "engine/core/geometry.hpp"
#include "engine/core/lifetime.hpp"

namespace engine {

class Node;
class Input;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchEvent {
  TouchPhase phase = TouchPhase::Began;
  Point pos;               // absolute content units
  Point start;             // where this touch began
  Node* target = nullptr;  // the node receiving it
  int finger = 0;
  Input* input = nullptr;  // what delivers it (null when a test calls a handler itself)
};

class Group;

// Delivers touches to the display tree: the tree is laid out (layout_tree), then a press is
// hit-tested top-down on visible nodes with a touch handler (the last drawn first); the first
// handler that returns true takes the touch and receives its moves and its end or cancel. A
// modal node ends the walk: what lies below it is not offered the touch. A group's clip limits
// where its children are hit. The mouse wheel is offered the same way.
// Fingers are 0 to 9; others are ignored.
class Input {
 public:
  explicit Input(Group& stage) : stage_(stage) {}
  void touch(TouchPhase phase, Point pos, int finger = 0);
  // Hands the rest of a touch to another node (a scroll view taking over a drag from a
  // button inside it): the current owner gets Cancelled, the new one a Began at `ev.pos`.
  void take_focus(Node& new_owner, const TouchEvent& ev);
  Node* focus(int finger = 0) const;
  // The mouse wheel over a point: offered top-down to visible nodes with a wheel handler.
  void wheel(Point pos, float units);
  // The topmost visible node with a touch handler at a point, or null.
  Node* hit_test(Point pos) const;

 private:
  Group& stage_;
  struct Claim {
    Node* node = nullptr;
    Guard alive;  // the owner may be removed while it holds the touch
    Point start;
    bool active = false;
  };
  static constexpr int kFingers = 10;
  Claim claims_[kFingers];
};

}  // namespace engine
