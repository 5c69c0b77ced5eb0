#pragma once

namespace engine {
class SceneManager;
}

namespace app {

// The loading scene and the six tab screens by name, with the overlays their modules register.
void register_scenes(engine::SceneManager& scenes);

}  // namespace app
