/*
 * Builds a ball as a group with its picture as child 0 and its number as child 1, an order the two
 * accessors rely on when they cast without checking.
 */
#include "screens/kit/ball.hpp"

namespace screens::kit {

engine::Group& add_ball(engine::Group& parent, BallOptions options) {
  auto& ball = parent.add<engine::Group>();
  ball.name = std::move(options.name);
  ball.id = std::move(options.id);
  auto& picture = ball.add<engine::ImageNode>(std::move(options.image), options.size, options.size);
  picture.anchor_x = picture.anchor_y = 0;
  auto& label = ball.add<engine::TextNode>(std::move(options.text), options.font_size, style.black);
  label.name = "ball_number";
  // The picture spans 0 to size, so half the size is its middle: 15 for a ball of 30.
  label.x = options.size / 2;
  label.y = options.size / 2;
  return ball;
}

engine::ImageNode& ball_picture(engine::Group& ball) {
  return static_cast<engine::ImageNode&>(ball.child(0));
}

engine::TextNode& ball_number(engine::Group& ball) {
  return static_cast<engine::TextNode&>(ball.child(1));
}

}  // namespace screens::kit
