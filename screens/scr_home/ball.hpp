#pragma once
#include <string>

#include "engine/display/node.hpp"

namespace screens::home {

// A drawn number: a group named "ball" (id: the record's field, "no1", "supps1", ...) holding
// the ball image of size × size and the number on it in black bold. (left, top) is the
// ball's top-left corner in the parent's coordinates.
engine::Group& add_ball(engine::Group& parent, std::string image, float size, std::string text,
                        std::string field, float left, float top);

// Moves a node so that the top-left corner of its bounds lands on (left, top), whatever its
// anchor or the layout of its children.
void place_top_left(engine::Node& node, float left, float top);

// The bold face of every text on these screens.
inline constexpr float kFontSize = 14;

}  // namespace screens::home
