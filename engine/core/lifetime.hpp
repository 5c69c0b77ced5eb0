#pragma once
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

// A weak view of a Lifetime. A default-constructed Guard is unguarded: always alive
// (for what is meant to outlive every scene).
class Guard {
 public:
  Guard() = default;
  Guard(const Lifetime& life) : watched_(life.watch()), guarded_(true) {}  // NOLINT: implicit

  bool alive() const { return !guarded_ || !watched_.expired(); }
  bool guarded() const { return guarded_; }

 private:
  std::weak_ptr<const void> watched_;
  bool guarded_ = false;
};

}  // namespace engine
