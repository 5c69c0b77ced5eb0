#pragma once
#include <string>

#include "engine/widgets/button.hpp"

namespace data {
struct GameEntry;
}

namespace screens::home {

// The prize button of a game's panel (named "btn_prize", id: the game code). It carries the
// game and the draw number fixed when it is built; releasing it starts the prize fetch of that
// draw and at once opens the game's prize overlay, without waiting for the reply.
engine::ImageButton& add_prize_button(engine::Group& panel, const data::GameEntry& game,
                                      std::string draw_no);

// How long the prize overlay takes to fade in.
inline constexpr int kOverlayFadeMs = 250;

}  // namespace screens::home
