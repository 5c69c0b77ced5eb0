/*
 * Registers the home scene, plus one prize overlay for each catalogue game with prizes, under the
 * name its prize button opens.
 */
#include "app/myapp.hpp"
#include "data/catalogue.hpp"
#include "engine/scene/scene.hpp"
#include "screens/registry.hpp"
#include "screens/scr_home/prize_overlay.hpp"
#include "screens/scr_home/scr_home.hpp"

namespace screens {

void register_home_screens(engine::SceneManager& scenes) {
  scenes.register_scene("scr_home", [] { return std::make_unique<home::HomeScene>(); });
  for (const data::GameEntry& game : data::games()) {
    if (!game.has_prizes()) continue;
    // The factory keeps a reference, so the catalogue entry must outlive the scene manager's use
    // of it.
    scenes.register_scene(std::string(game.prize_overlay),
                          [&game] { return std::make_unique<home::PrizeOverlay>(game); });
  }
}

}  // namespace screens
