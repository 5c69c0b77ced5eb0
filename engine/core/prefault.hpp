#pragma once
#include <cstddef>

namespace engine {

// Maps in the pages of a large block about to be filled (a cache of megabytes, the list decoded
// from it) with one call, rather than one page fault at a time as it is written: in a fresh
// process, with years of draws, those faults were most of the time a cache took to read.
// Blocks under a megabyte are left alone. A kernel without MADV_POPULATE_WRITE (before Linux
// 5.14) refuses the call, and the pages then come one fault at a time.
void prefault(void* block, size_t bytes);
constexpr size_t kPrefaultFrom = size_t{1} << 20;  // the least block prefault maps in

}  // namespace engine
