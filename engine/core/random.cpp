/*
 * Steps a 64-bit state and scrambles its old value into 32 bits; the other draws are built on
 * next_u32.
 */
#include "engine/core/random.hpp"

#include <cassert>

namespace engine {

void Random::seed_with(uint64_t seed) {
  state_ = 0;
  // The increment must be odd for the state to run through its full period.
  inc_ = (seed << 1u) | 1u;
  next_u32();
  state_ += seed;
  next_u32();
}

uint32_t Random::next_u32() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

int Random::between(int lo, int hi) {
  assert(lo <= hi);
  auto range = static_cast<uint32_t>(static_cast<int64_t>(hi) - lo + 1);
  // The full int range holds 2^32 values, which wraps to 0 here.
  if (range == 0) return static_cast<int>(next_u32());
  // Rejection sampling: no modulo bias.
  uint32_t threshold = (0u - range) % range;
  // For a range of 6 the threshold is 4: outputs 0 to 3 are redrawn, leaving a multiple of 6.
  for (;;) {
    uint32_t r = next_u32();
    if (r >= threshold) return lo + static_cast<int>(r % range);
  }
}

double Random::unit() { return next_u32() / 4294967296.0; }

}  // namespace engine
