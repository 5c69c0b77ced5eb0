#pragma once
#include <string>

#include "engine/display/node.hpp"
#include "screens/kit/style.hpp"

namespace screens::kit {

// A ball: a group (named "ball" unless told otherwise; `id` says what it stands for, "no1" or
// a pad number) holding the ball picture, size × size with its top-left corner at the group's
// origin, and the number written on it, centred, in black bold. Place it with the layout
// helpers; its bounds are the picture's.
//
// The three balls of the app: data::img::circle_yellow for a main number, yellow_circle for a
// supplementary number, blue_circle for the Powerball and Pools' supplementary (and for every
// supplementary on a prize overlay). The catalogue says which a game's numbers are drawn on.
struct BallOptions {
  std::string image;
  std::string text;
  std::string id = {};
  float size = style.ball;
  float font_size = style.text;
  std::string name = "ball";
};
engine::Group& add_ball(engine::Group& parent, BallOptions options);

// The parts of a ball made by add_ball.
engine::ImageNode& ball_picture(engine::Group& ball);
engine::TextNode& ball_number(engine::Group& ball);

}  // namespace screens::kit
