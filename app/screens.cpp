#include "app/screens.hpp"

#include "app/scene_play.hpp"
#include "engine/scene/scene.hpp"
#include "screens/registry.hpp"

namespace app {
namespace {
// Stands for a screen whose module has not been written yet: a named scene with an empty view.
class EmptyScene : public engine::Scene {};
}  // namespace

void register_scenes(engine::SceneManager& scenes) {
  scenes.register_scene("scene_play", make_scene_play);
  screens::register_home_screens(scenes);
  screens::register_checking_screens(scenes);
  screens::register_history_screens(scenes);
  screens::register_hot_number_screen(scenes);
  screens::register_check_lists(scenes);
  screens::register_favourite_screen(scenes);
  for (const char* name : {"scr_drawhistory", "scr_checking_draw", "scr_result_analyst",
                           "scr_favourite", "scr_hot_number"}) {
    if (!scenes.is_registered(name))
      scenes.register_scene(name, [] { return std::make_unique<EmptyScene>(); });
  }
}

}  // namespace app
