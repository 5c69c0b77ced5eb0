#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/driver/options.hpp"

namespace engine {

class Runtime;

// Runs an app: parses the command line, creates the runtime (window or headless), calls
// `start`, then runs the loop until quit — driven by the script when one is given.
// `app` is the app as its users know it: its name is the window's title, and --version
// prints it with the version and commit.
// Returns the process exit code: 0 when the run ended normally (a quit, the window closed, or
// the script's last line when headless), 1 when the script failed (see run_script) or no window
// could be opened, 2 for a bad command line.
int run_app(int argc, char** argv, const AppIdentity& app,
            const std::vector<std::string>& app_settings,
            const std::function<void(Runtime&)>& start);

}  // namespace engine
