/*
 * Ties the name "scr_hot_number" to a factory that makes a new scene on each call.
 */
#include "engine/scene/scene.hpp"
#include "screens/registry.hpp"
#include "screens/scr_hot_number/scr_hot_number.hpp"

namespace screens {

void register_hot_number_screen(engine::SceneManager& scenes) {
  scenes.register_scene("scr_hot_number", [] { return std::make_unique<hot::HotNumberScene>(); });
}

}  // namespace screens
