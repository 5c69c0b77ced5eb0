#include "app/myapp.hpp"
#include "data/catalogue.hpp"
#include "engine/scene/scene.hpp"
#include "screens/registry.hpp"
#include "screens/scr_home/prize_overlay.hpp"
#include "screens/scr_home/scr_home.hpp"

namespace screens {

void register_home_screens(engine::SceneManager& scenes) {
  scenes.register_scene("scr_home", [] { return std::make_unique<home::HomeScene>(); });
  for (const home::PrizeMember& member : home::prize_members()) {
    scenes.register_scene(std::string(data::game(member.draw_type)->prize_overlay),
                          [&member] { return std::make_unique<home::PrizeOverlay>(member); });
  }
}

}  // namespace screens
