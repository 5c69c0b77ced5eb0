/*
 * The handler only stores the signal's number; stop_requested, when polled, reads it and does the
 * logging, because taking the log's mutex inside a handler could deadlock.
 */
#include "engine/core/stop_signals.hpp"

#include <signal.h>

#include <csignal>
#include <string>

#include "engine/core/log.hpp"

namespace engine {
namespace {

// 0 means no signal yet; this type is read and written whole even when a handler interrupts.
volatile std::sig_atomic_t g_stop_signal = 0;

extern "C" void on_stop_signal(int signal_number) {
  g_stop_signal = signal_number;
}

}  // namespace

void install_stop_signals() {
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  // Once caught, the signal's own action is back: a second one ends the process.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

bool stop_requested() {
  static bool told = false;
  if (g_stop_signal == 0) return false;
  // Later calls skip the log line but still return true.
  if (!told) {
    told = true;
    log(std::string(g_stop_signal == SIGINT ? "SIGINT" : "SIGTERM") +
        ": ending the run as the exit dialog does");
  }
  return true;
}

}  // namespace engine
