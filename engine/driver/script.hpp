#pragma once
#include <istream>
#include <string>
#include <string_view>

namespace engine {

class Runtime;

// The driver's script: one command a line, run in order against the runtime.
//
//   wait MS                 let MS milliseconds pass (virtual when headless)
//   settle MS               deliver network completions until none is in flight, at most
//                           MS of real time
//   tap|press|release T     touch the centre of target T (see target.hpp); a target whose
//                           centre is out of view, or under another node that would take
//                           the touch (covering_node), is an error, not a missed touch
//   drag X1,Y1 X2,Y2 MS     a finger drag in content units, its moves spread over MS
//   key NAME                a key pressed and released ("key back")
//   shake | exit            a shake; the application-exit event
//   dump FILE               the state as JSON
//   screenshot FILE         a PNG of the whole screen
//   quit                    end the run
//
// Blank lines and lines starting with '#' are skipped. Every touch, key and event is
// followed by a turn of the loop at the same time, so what it removed is gone and what
// the network delivered has arrived.
struct ScriptOutcome {
  bool ok = true;     // false after an error; the rest of the script did not run
  bool quit = false;  // a `quit` command ran, or the app quit during the script
  std::string error;  // "FILE:LINE: what went wrong" when not ok
};

// Runs the script to its end, to `quit` (or the app quitting), or to the first error: a
// malformed command, a target that matches no visible node or that a touch cannot reach, a
// file that cannot be written.
// The error is written to the log (which echoes to standard error).
ScriptOutcome run_script(Runtime& rt, std::istream& script, std::string_view source_name);

}  // namespace engine
