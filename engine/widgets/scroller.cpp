#include "engine/widgets/scroller.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/touch.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/table_view.hpp"

namespace engine {
namespace {
// Coasting loses about 86% of its speed per second, close to what phone lists do.
constexpr double kDecayPerMs = 0.998;
// Below this speed (units per ms) coasting stops.
constexpr float kRestSpeed = 0.01f;
// Weight of the newest frame when measuring the finger's speed.
constexpr float kSampleWeight = 0.6f;
}  // namespace

void Scroller::set(float offset, float max) {
  offset_ = std::clamp(offset, 0.f, std::max(0.f, max));
  velocity_ = 0;
}

void Scroller::clamp(float max) {
  float clamped = std::clamp(offset_, 0.f, std::max(0.f, max));
  if (clamped != offset_) {
    offset_ = clamped;
    velocity_ = 0;
  }
}

void Scroller::wheel(float units, float max) {
  set(offset_ + units, max);
}

bool Scroller::touch(const TouchEvent& ev, float max) {
  switch (ev.phase) {
    case TouchPhase::Began:
      dragging_ = true;
      velocity_ = 0;
      travel_ = 0;
      last_y_ = ev.pos.y;
      break;
    case TouchPhase::Moved: {
      if (!dragging_) break;
      float before = offset_;
      offset_ = std::clamp(offset_ - (ev.pos.y - last_y_), 0.f, std::max(0.f, max));
      travel_ += offset_ - before;
      last_y_ = ev.pos.y;
      break;
    }
    case TouchPhase::Ended:
      dragging_ = false;
      break;
    case TouchPhase::Cancelled:
      dragging_ = false;
      velocity_ = 0;
      break;
  }
  return true;
}

bool Scroller::advance(double dt_ms, float max) {
  if (dt_ms <= 0) return false;
  if (dragging_) {
    float sample = static_cast<float>(travel_ / dt_ms);
    velocity_ = kSampleWeight * sample + (1 - kSampleWeight) * velocity_;
    travel_ = 0;
    return false;  // the finger already moved the offset
  }
  if (velocity_ == 0) return false;
  float top = std::max(0.f, max);
  float before = offset_;
  // Exact integral of a velocity that decays geometrically per ms, so the distance travelled
  // does not depend on the frame rate.
  double decay = std::pow(kDecayPerMs, dt_ms);
  double distance = velocity_ * (1 - decay) / -std::log(kDecayPerMs);
  velocity_ = static_cast<float>(velocity_ * decay);
  offset_ = static_cast<float>(offset_ + distance);
  if (offset_ <= 0 || offset_ >= top) {
    offset_ = std::clamp(offset_, 0.f, top);
    velocity_ = 0;
  }
  if (std::fabs(velocity_) < kRestSpeed) velocity_ = 0;
  return offset_ != before;
}

bool hand_drag_to_scroller(Node& control, const TouchEvent& ev) {
  if (ev.phase != TouchPhase::Moved || std::fabs(ev.pos.y - ev.start.y) <= kDragSlop) return false;
  if (!ev.input) return false;
  for (Group* p = control.parent(); p; p = p->parent()) {
    if (dynamic_cast<ScrollView*>(p) || dynamic_cast<TableView*>(p)) {
      ev.input->take_focus(*p, ev);
      return true;
    }
  }
  return false;
}

}  // namespace engine
