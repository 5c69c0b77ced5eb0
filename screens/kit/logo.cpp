/*
 * Adds a game's logo to a group, at artwork size or scaled into a box; the fitted form builds the
 * plain one, then overrides its size and place.
 */
#include "screens/kit/logo.hpp"

#include <algorithm>
#include <string>

#include "engine/display/layout.hpp"

namespace screens::kit {

engine::ImageNode& add_logo(engine::Group& parent, const data::GameEntry& game) {
  auto& logo =
      parent.add<engine::ImageNode>(std::string(game.logo), game.logo_size.w, game.logo_size.h);
  logo.name = "logo";
  logo.anchor_x = logo.anchor_y = 0;
  return logo;
}

engine::Size fitted_logo_size(const data::GameEntry& game, engine::Size room) {
  // The tighter side sets one scale for both: a 200 x 100 logo in 100 x 80 room gets min(0.5, 0.8)
  // = 0.5, so 100 x 50.
  const float fit = std::min(room.w / game.logo_size.w, room.h / game.logo_size.h);
  return {game.logo_size.w * fit, game.logo_size.h * fit};
}

engine::ImageNode& add_logo_fitted(engine::Group& parent, const data::GameEntry& game,
                                   engine::Rect box) {
  auto& logo = add_logo(parent, game);
  const engine::Size size = fitted_logo_size(game, {box.w, box.h});
  logo.w = size.w;
  logo.h = size.h;
  engine::place_in(logo, box);
  return logo;
}

}  // namespace screens::kit
