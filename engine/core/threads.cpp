#include "engine/core/threads.hpp"

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <memory>

namespace engine {

std::thread start_beside(std::function<void()> body) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  const bool known = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0;
  const int here = ::sched_getcpu();
  // The new thread waits until it has been moved, so that it cannot take back its processors
  // before the move.
  auto moved = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([body = std::move(body), moved, allowed, known] {
    moved->wait(false);
    if (known) ::pthread_setaffinity_np(::pthread_self(), sizeof allowed, &allowed);
    body();
  });
  if (known && here >= 0 && CPU_ISSET(here, &allowed) && CPU_COUNT(&allowed) > 1) {
    cpu_set_t elsewhere = allowed;
    CPU_CLR(here, &elsewhere);
    ::pthread_setaffinity_np(thread.native_handle(), sizeof elsewhere, &elsewhere);
  }
  moved->store(true);
  moved->notify_one();
  return thread;
}

}  // namespace engine
