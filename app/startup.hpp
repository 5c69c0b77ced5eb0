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

// The start-up sequence, run once before any event is delivered: a fresh app state
// (reset_state), display profile, myapp, platform set-up, back key, language, advertising,
// then the loading scene; the database and the caches once its first frame is out
// (Runtime::after_first_frame). The runtime closes the feed client and the database as it
// ends, before its own services go.
void start(engine::Runtime& rt);

}  // namespace app
