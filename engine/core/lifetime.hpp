#pragma once
#include <functional>
#include <memory>

namespace engine {

// Something whose end must cancel the callbacks tied to it (a node, a scene).
// Timers, tweens, listeners and network completions hold a Guard on it and do nothing once
// it is gone, so no callback ever touches a destroyed object.
class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<char>(0)) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  // An ended Lifetime hands out Guards that are already dead.
  std::weak_ptr<const void> watch() const { return token_; }
  // Ends it early (a node taken off the stage for good, a scene whose view is destroyed):
  // every Guard on it dies at once. renew() starts a fresh one; old Guards stay dead.
  void end() { token_.reset(); }
  void renew() { token_ = std::make_shared<char>(0); }
  bool ended() const { return token_ == nullptr; }

 private:
  std::shared_ptr<char> token_;
};

// A weak view of a Lifetime. Scheduling calls take one as the owner of what they schedule:
// - Guard(life): runs only while that lifetime lasts;
// - Guard::forever(): asked for explicitly, outlives every scene (a service, the back key);
// - Guard() (no owner given): takes the default owner where it is scheduled (see below), so
//   nothing a scene schedules outlives it unless it asks to.
class Guard {
 public:
  Guard() = default;
  Guard(const Lifetime& life) : watched_(life.watch()), guarded_(true) {}  // NOLINT: implicit
  static Guard forever() {
    Guard g;
    g.forever_ = true;
    return g;
  }

  bool alive() const { return !guarded_ || !watched_.expired(); }
  bool guarded() const { return guarded_; }
  bool unspecified() const { return !guarded_ && !forever_; }

 private:
  std::weak_ptr<const void> watched_;
  bool guarded_ = false;
  bool forever_ = false;
};

// The default owner: the runtime points it at its scene manager (the scene whose step is
// running, else the open overlay, else the current scene). Without a provider (a bare Timers
// or HttpClient in a test, say) an unspecified owner outlives everything. Main thread only.
void set_default_owner(std::function<Guard()> provider);
// `owner` itself, unless it is unspecified: then the default owner at this moment.
Guard resolve_owner(Guard owner);

}  // namespace engine
