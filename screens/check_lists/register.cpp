/*
 * Registers two scenes for each list family, one under each of its names, differing only in the
 * selection grids they read.
 */
#include "screens/check_lists/check_list.hpp"
#include "screens/registry.hpp"

namespace screens {

void register_check_lists(engine::SceneManager& scenes) {
  for (const check_lists::ListFamily* family :
       {&check_lists::kLottoLists, &check_lists::kKenoLists}) {
    // The captured pointer stays valid because the families are namespace constants.
    scenes.register_scene(std::string(family->list), [family] {
      return std::make_unique<check_lists::CheckList>(*family, kit::checking_grids);
    });
    scenes.register_scene(std::string(family->fav_list), [family] {
      return std::make_unique<check_lists::CheckList>(*family, kit::favourite_grids);
    });
  }
}

}  // namespace screens
