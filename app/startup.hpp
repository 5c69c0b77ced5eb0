#pragma once
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace app {

// The deployment settings the command line may override ("--feed-base URL", ...); their
// defaults are baked into the build.
std::vector<std::string> setting_names();

// The start-up sequence, run once before any event is delivered: display profile, myapp,
// platform set-up, back key, language, advertising, the database and the caches, then the
// loading scene.
void start(engine::Runtime& rt);

// Lets go of what holds on to the runtime's services, once the run is over.
void shut_down();

}  // namespace app
