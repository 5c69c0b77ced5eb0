#pragma once
#include <memory>

namespace engine {
class Scene;
}

namespace app {

inline constexpr double kLoadingMs = 3000;
inline constexpr const char* kLoadingText = "Loading Data....!";

// The loading scene: builds the tab bar, fires the feed requests, shows "Loading Data....!"
// with the activity indicator and after 3000 ms goes to the Last Draw screen.
std::unique_ptr<engine::Scene> make_scene_play();

}  // namespace app
