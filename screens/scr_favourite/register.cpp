/*
 * Registers the favourites scene as "scr_favourite", with a factory that makes a fresh scene per
 * call.
 */
#include "screens/registry.hpp"
#include "screens/scr_favourite/scr_favourite.hpp"

namespace screens {

void register_favourite_screen(engine::SceneManager& scenes) {
  scenes.register_scene("scr_favourite",
                        [] { return std::make_unique<favourite::FavouriteScene>(); });
}

}  // namespace screens
