#pragma once

namespace engine {
class SceneManager;
}

namespace screens {

// Registers the Last Draw screen `scr_home` and its six prize overlays.
void register_home_screens(engine::SceneManager& scenes);

}  // namespace screens
