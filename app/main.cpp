#include <cstdlib>  // says whether this is glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/build_commit.hpp"
#include "app/build_settings.hpp"
#include "app/startup.hpp"
#include "engine/core/stop_signals.hpp"
#include "engine/driver/run_app.hpp"

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // Blocks from 128 KiB up (a cache file's bytes, a decoded store, a decoder's buffers) are
  // mapped on their own, so that each goes back to the system when it is freed. Left to
  // itself, glibc raises that threshold to the largest block freed so far, and the megabytes
  // that follow (a start with years of draws) land in the heap, where freed room stays ours.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  // The threads beside the main one (the network's, the image reader's, the cache readers')
  // allocate little and seldom at once. Left to itself, glibc gives each its own arena, which
  // keeps a few hundred KiB of what it once held: one heap for all keeps that out.
  mallopt(M_ARENA_MAX, 1);
#endif
  engine::install_stop_signals();
  return engine::run_app(argc, argv,
                         {.name = app::build::kAppName,
                          .version = app::build::kAppVersion,
                          .commit = app::build::kCommit},
                         app::setting_names(), app::start);
}
