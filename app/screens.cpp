/*
 * Gives the scene manager the names that later scene changes use, so start-up calls it before
 * going to "scene_play". That scene is passed as a factory, not built here.
 */
#include "app/screens.hpp"

#include "app/scene_play.hpp"
#include "engine/scene/scene.hpp"
#include "screens/registry.hpp"

namespace app {

void register_scenes(engine::SceneManager& scenes) {
  scenes.register_scene("scene_play", make_scene_play);
  screens::register_home_screens(scenes);
  screens::register_checking_screens(scenes);
  screens::register_history_screens(scenes);
  screens::register_hot_number_screen(scenes);
  screens::register_check_lists(scenes);
  screens::register_favourite_screen(scenes);
}

}  // namespace app
