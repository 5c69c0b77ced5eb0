#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/lifetime.hpp"

namespace engine {

class Node;

using TimerId = uint64_t;

// The time of frame tick k (from 0) of the 60-per-second frame clock: k × 1000/60 ms, in
// whole microseconds, rounded to nearest, so tick 60 falls exactly on 1 s.
constexpr int64_t frame_time_us(uint64_t k) {
  return static_cast<int64_t>((k * 1000000 + 30) / 60);
}

// One-shot and repeating timers on the loop's clock. A timer whose owner is gone is dropped
// without firing; without an owner a timer belongs to the scene in charge when it is made
// (see resolve_owner), and Guard::forever() makes one outlive every scene.
class Timers {
 public:
  // Due `ms` after the loop's current time: the time last given to set_now or fire_due, or,
  // inside a timer's callback, the time that timer was due (so chains stay exact).
  TimerId after(double ms, std::function<void()> fn, Guard owner = {});
  // Fires every `ms`; `times` 0 means until cancelled.
  TimerId every(double ms, std::function<void()> fn, Guard owner = {}, int times = 0);
  void cancel(TimerId id);
  bool pending(TimerId id) const;

  // Loop side: the earliest due time (µs), and firing everything due up to `now_us`,
  // in due order (ties in creation order); returns how many fired.
  std::optional<int64_t> next_due_us() const;
  size_t fire_due(int64_t now_us);
  void set_now(int64_t now_us) { now_us_ = now_us; }
  size_t size() const;

  struct Impl;
  Timers();
  ~Timers();

 private:
  std::unique_ptr<Impl> impl_;
  int64_t now_us_ = 0;
};

enum class Easing { Linear, OutQuad, InOutQuad };

struct TweenOptions {
  std::optional<float> alpha, x, y;  // targets; unset ones do not move
  double ms = 0;
  double delay_ms = 0;
  Easing easing = Easing::Linear;
  std::function<void()> on_complete;
};

using TweenId = uint64_t;

// Value animation of a node's opacity and position over a duration. A tween dies with its
// node; cancel stops it where it is.
class Tweens {
 public:
  // Starts (after its delay) from the node's values at that moment. Runs on the loop's clock:
  // a tween made now begins at the time last given to set_now or advance.
  TweenId to(Node& node, TweenOptions options);
  void cancel(TweenId id);
  void cancel_all(const Node& node);
  bool running(TweenId id) const;
  void set_now(int64_t now_us) { now_us_ = now_us; }  // loop side: the turn's time
  void advance(int64_t now_us);                       // loop side; also sets the time
  // Loop side: the next time after the last advance at which a live tween starts moving or
  // reaches its end, so that the loop runs a turn there.
  std::optional<int64_t> next_due_us() const;
  // Loop side: whether a live tween moves at the time last given (its delay is over).
  bool moving() const;
  size_t size() const;

  struct Impl;
  Tweens();
  ~Tweens();

 private:
  std::unique_ptr<Impl> impl_;
  int64_t now_us_ = 0;
};

using ListenerId = uint64_t;

struct KeyEvent {
  std::string_view key;  // "back", ...
  bool down = true;
};

// Runtime events that screens listen for. Each listener has an owner, given or, like a timer's,
// the scene in charge when it is added.
class Events {
 public:
  ListenerId on_frame(std::function<void(double dt_ms)> fn, Guard owner = {});
  ListenerId on_key(std::function<void(const KeyEvent&)> fn, Guard owner = {});
  ListenerId on_shake(std::function<void()> fn, Guard owner = {});
  ListenerId on_exit(std::function<void()> fn, Guard owner = {});
  void remove(ListenerId id);

  // Loop side.
  void dispatch_frame(double dt_ms);
  void dispatch_key(const KeyEvent& ev);
  void dispatch_shake();
  void dispatch_exit();
  size_t frame_listener_count() const;

  struct Impl;
  Events();
  ~Events();

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
