#pragma once

namespace engine {
class SceneManager;
}

namespace app {

// The six tab screens by name, with the overlays their own modules register, and the loading
// scene. A screen whose module is not part of the app yet is an empty scene of its name.
void register_scenes(engine::SceneManager& scenes);

}  // namespace app
