/*
 * Ties the name "scr_checking_draw" to a factory that makes a new CheckingScene on each call.
 */
#include "screens/registry.hpp"
#include "screens/scr_checking_draw/scr_checking_draw.hpp"

namespace screens {

void register_checking_screens(engine::SceneManager& scenes) {
  scenes.register_scene("scr_checking_draw",
                        [] { return std::make_unique<checking::CheckingScene>(); });
}

}  // namespace screens
