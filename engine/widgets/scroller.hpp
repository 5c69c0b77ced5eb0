#pragma once
#include "engine/input/touch.hpp"

namespace engine {

class Node;

// The vertical scrolling shared by the scroll view and the table view: an offset clamped to
// [0, max], a finger drag, inertia after release advanced by frame time, and the wheel.
// The owner passes its current maximum to each call, since its content may change.
class Scroller {
 public:
  float offset() const { return offset_; }
  float velocity() const { return velocity_; }  // units per ms, > 0 moves the offset up
  bool dragging() const { return dragging_; }
  bool moving() const { return dragging_ || velocity_ != 0; }

  // Sets the offset, clamped; stops any inertia.
  void set(float offset, float max);
  // Re-clamps after the maximum shrank (rows deleted, content removed).
  void clamp(float max);
  void stop() { velocity_ = 0; }
  void wheel(float units, float max);
  // Follows one touch of a drag; returns true (a scrolling view takes every touch it gets).
  bool touch(const TouchEvent& ev, float max);
  // One frame: while dragging, measures the finger's speed; after release, coasts and slows
  // down. Returns whether the offset changed.
  bool advance(double dt_ms, float max);

 private:
  float offset_ = 0;
  float velocity_ = 0;
  bool dragging_ = false;
  float last_y_ = 0;
  float travel_ = 0;  // offset change by the finger since the last frame
};

// How far a finger may move on a button inside a scrolling view before the drag belongs to
// the view (content units).
inline constexpr float kDragSlop = 6;

// Called by a control that holds a touch: once the finger has moved vertically more than the
// slop and the control lies in a scroll or table view, the rest of the touch goes to that
// view (the control receives Cancelled), through the Input that delivered the touch. Returns
// true when the touch was handed over.
bool hand_drag_to_scroller(Node& control, const TouchEvent& ev);

}  // namespace engine
