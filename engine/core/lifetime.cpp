/*
 * Keeps one process-wide provider of default owners and asks it anew whenever a Guard without an
 * owner is resolved.
 */
#include "engine/core/lifetime.hpp"

#include <utility>

namespace engine {
namespace {

std::function<Guard()>& provider() {
  static std::function<Guard()> p;
  return p;
}

}  // namespace

void set_default_owner(std::function<Guard()> p) { provider() = std::move(p); }

Guard resolve_owner(Guard owner) {
  if (!owner.unspecified()) return owner;
  // An empty function tests false, so setting one restores the forever fallback.
  if (const auto& p = provider()) return p();
  return Guard::forever();
}

}  // namespace engine
