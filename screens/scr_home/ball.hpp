#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/display/node.hpp"

namespace data {
struct GameEntry;
struct DrawRecord;
}  // namespace data

namespace screens::home {

// The type size of every text on the Last Draw screen and of the prize overlays' header.
inline constexpr float kFontSize = 14;

// A drawn number: a group named "ball" (id: the record's field, "no1", "supps1", ...) holding
// the ball image of size × size and the number on it in black bold. (left, top) is the
// ball's top-left corner in the parent's coordinates.
engine::Group& add_ball(engine::Group& parent, std::string image, float size, std::string text,
                        std::string field, float left, float top);

// One ball per drawn number of a game's draw: the main numbers on the game's main ball, then
// the supplementary ones on `supps_image`; ball `i` (from 0) has its top-left corner at
// `place(i)`. A number the record lacks leaves its ball blank.
void add_draw_balls(engine::Group& parent, const data::GameEntry& game,
                    const data::DrawRecord& record, std::string_view supps_image, float size,
                    const std::function<engine::Point(int)>& place);

// Moves a node so that the top-left corner of its bounds lands on (left, top), whatever its
// anchor or the layout of its children.
void place_top_left(engine::Node& node, float left, float top);

}  // namespace screens::home
