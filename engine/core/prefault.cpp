/*
 * Asks the kernel in one madvise call for the whole pages inside a block, ignoring a refusal.
 */
#include "engine/core/prefault.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace engine {

void prefault(void* block, size_t bytes) {
  if (!block || bytes < kPrefaultFrom) return;
  const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  // Start rounds up, end down: with 4096-byte pages, address 5000 gives 8192.
  const auto start = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
  const auto end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(page - 1);
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
}

}  // namespace engine
