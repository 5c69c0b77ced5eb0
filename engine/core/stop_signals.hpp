#pragma once

namespace engine {

// How a program ends when the system asks it to. SIGTERM and SIGINT (a session's logout,
// Ctrl-C in a terminal) ask the run to end as the back key's exit does: the loop stops at its
// next turn and the runtime's end steps close what the app holds (its database). A second one
// ends the process at once, as the first would have. SIGPIPE is ignored: a log whose reader
// has gone (standard error piped into `head`) goes unwritten rather than ending the app.
// Called once, by a program's main() (tests leave the signals as they are).
void install_stop_signals();

// Whether a stop signal has come; the first time it has, this says so in the log. Main thread.
bool stop_requested();

}  // namespace engine
