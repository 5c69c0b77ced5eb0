/*
 * Moves a node's opacity and position towards given targets as the loop's time passes. `to` only
 * records a tween; `advance` sets the clock, writes eased values into the nodes and runs
 * completion callbacks. Cancelling merely marks a tween finished, and sweep later removes it along
 * with tweens of dead nodes. The queries judge by the time last set.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/display/node.hpp"
#include "engine/time/timers.hpp"

namespace engine {

namespace {

// Maps progress 0..1 to the share of the way covered. InOutQuad gives 0.125 at 0.25 and 0.875 at
// 0.75; its two halves meet at 0.5.
float ease(Easing easing, float t) {
  switch (easing) {
    case Easing::Linear:
      return t;
    case Easing::OutQuad:
      return t * (2 - t);
    case Easing::InOutQuad:
      return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
  }
  return t;
}

}  // namespace

struct Tweens::Impl {
  struct Tween {
    TweenId id;
    Node* node;
    // Must be checked before node is dereferenced, since that pointer does not keep the node
    // alive.
    Guard alive;
    TweenOptions options;
    int64_t begin_us;  // when it starts moving (after the delay)
    int64_t length_us;
    bool started = false;
    bool finished = false;  // done or cancelled; swept after the pass
    float from_alpha = 0, from_x = 0, from_y = 0;
  };
  // Pointers stay put while a callback adds tweens during a pass.
  std::vector<std::unique_ptr<Tween>> tweens;
  TweenId next_id = 1;
  // Passes of advance now on the stack; a count, so that one nested in a callback does not let
  // sweep run under the outer one.
  int depth = 0;

  Tween* find(TweenId id) const {
    for (const auto& t : tweens) {
      if (t->id == id && !t->finished) return t.get();
    }
    return nullptr;
  }
  // Erasing during a pass would shift the indices advance walks and free the tween it holds a
  // reference to.
  void sweep() {
    if (depth > 0) return;
    std::erase_if(tweens,
                  [](const std::unique_ptr<Tween>& t) { return t->finished || !t->alive.alive(); });
  }
};

Tweens::Tweens() : impl_(std::make_unique<Impl>()) {}
Tweens::~Tweens() = default;

TweenId Tweens::to(Node& node, TweenOptions options) {
  auto t = std::make_unique<Impl::Tween>();
  t->id = impl_->next_id++;
  t->node = &node;
  t->alive = Guard(node.life());
  // A negative delay or length counts as zero; 1.5 ms becomes 1500 µs.
  t->begin_us = now_us_ + std::llround(std::max(0.0, options.delay_ms) * 1000.0);
  t->length_us = std::llround(std::max(0.0, options.ms) * 1000.0);
  t->options = std::move(options);
  TweenId id = t->id;
  impl_->tweens.push_back(std::move(t));
  return id;
}

void Tweens::cancel(TweenId id) {
  if (auto* t = impl_->find(id)) t->finished = true;
  impl_->sweep();
}

void Tweens::cancel_all(const Node& node) {
  for (auto& t : impl_->tweens) {
    if (t->node == &node) t->finished = true;
  }
  impl_->sweep();
}

bool Tweens::running(TweenId id) const {
  auto* t = impl_->find(id);
  return t && t->alive.alive();
}

void Tweens::advance(int64_t now_us) {
  now_us_ = now_us;
  Impl& d = *impl_;
  ++d.depth;
  // Tweens added by an on_complete during this pass wait for the next one.
  size_t count = d.tweens.size();
  for (size_t i = 0; i < count; ++i) {
    Impl::Tween& t = *d.tweens[i];
    if (t.finished || !t.alive.alive() || now_us < t.begin_us) continue;
    Node& n = *t.node;
    if (!t.started) {
      t.started = true;
      t.from_alpha = n.alpha, t.from_x = n.x, t.from_y = n.y;
    }
    // A late pass is capped at the end, and no length means done at once, avoiding 0/0. With begin
    // 100000 and length 200000, a pass at 150000 gives 0.25.
    float progress = t.length_us <= 0
                         ? 1.f
                         : static_cast<float>(std::min<int64_t>(now_us - t.begin_us, t.length_us)) /
                               static_cast<float>(t.length_us);
    bool done = progress >= 1.f;
    float k = done ? 1.f : ease(t.options.easing, progress);
    auto lerp = [k](float a, float b) { return a + (b - a) * k; };
    if (t.options.alpha) n.alpha = lerp(t.from_alpha, *t.options.alpha);
    if (t.options.x) n.x = lerp(t.from_x, *t.options.x);
    if (t.options.y) n.y = lerp(t.from_y, *t.options.y);
    if (done) {
      // Set before the callback, which therefore sees this tween as no longer running. The node is
      // not touched afterwards, so the callback may remove it.
      t.finished = true;
      if (t.options.on_complete) {
        auto on_complete = std::move(t.options.on_complete);
        on_complete();
      }
    }
  }
  --d.depth;
  d.sweep();
}

std::optional<int64_t> Tweens::next_due_us() const {
  std::optional<int64_t> next;
  for (const auto& t : impl_->tweens) {
    if (t->finished || !t->alive.alive()) continue;
    // With begin 5000 and length 2000, the answer is 5000 at time 1000, then 7000 from time 5000
    // until the end.
    const bool waiting = !t->started && t->begin_us > now_us_;
    const int64_t due = waiting ? t->begin_us : t->begin_us + t->length_us;
    // One of no length made since the last pass is done in the next turn, whenever that is.
    if (due > now_us_ && (!next || due < *next)) next = due;
  }
  return next;
}

bool Tweens::moving() const {
  return std::any_of(impl_->tweens.begin(), impl_->tweens.end(),
                     [this](const std::unique_ptr<Impl::Tween>& t) {
                       // Includes a tween of no length that is due now, which next_due_us passes
                       // over.
                       return !t->finished && t->alive.alive() && t->begin_us <= now_us_;
                     });
}

size_t Tweens::size() const {
  return static_cast<size_t>(std::count_if(
      impl_->tweens.begin(), impl_->tweens.end(),
      [](const std::unique_ptr<Impl::Tween>& t) { return !t->finished && t->alive.alive(); }));
}

}  // namespace engine
