#pragma once
#include <cstdint>

#include "engine/driver/options.hpp"

namespace testing_support {

// Options for an in-process headless Runtime with a fixed random seed.
inline engine::Options headless_options(uint64_t seed = 1) {
  engine::Options options;
  options.headless = true;
  options.seed = seed;
  return options;
}

}  // namespace testing_support
