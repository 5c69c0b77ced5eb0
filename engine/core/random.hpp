#pragma once
#include <cstdint>

namespace engine {

// The app's pseudo-random generator (PCG32): the same seed gives the same numbers on
// every platform, so scripted runs with --seed are repeatable.
class Random {
 public:
  explicit Random(uint64_t seed = 0) { seed_with(seed); }
  void seed_with(uint64_t seed);
  uint32_t next_u32();
  // A whole number from lo to hi inclusive, each equally likely (lo <= hi).
  int between(int lo, int hi);
  // A number in [0, 1).
  double unit();

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 1;
};

}  // namespace engine
