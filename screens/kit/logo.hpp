#pragma once
#include "data/catalogue.hpp"
#include "engine/core/geometry.hpp"
#include "engine/display/node.hpp"

namespace screens::kit {

// A game's logo (an image named "logo") at its artwork's size.
engine::ImageNode& add_logo(engine::Group& parent, const data::GameEntry& game);
// A game's logo at its artwork's proportions, as large as fits in `box` (parent coordinates)
// and centred in it.
engine::ImageNode& add_logo_fitted(engine::Group& parent, const data::GameEntry& game,
                                   engine::Rect box);
// The size of a logo fitted into a box of `room`.
engine::Size fitted_logo_size(const data::GameEntry& game, engine::Size room);

}  // namespace screens::kit
