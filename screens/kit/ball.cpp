/*
 * Builds a ball as a group of two children, and hands those children back by their place in the
 * group.
 */
#include "screens/kit/ball.hpp"

namespace screens::kit {

engine::Group& add_ball(engine::Group& parent, BallSpec spec) {
  auto& ball = parent.add<engine::Group>();
  ball.name = std::move(spec.name);
  ball.id = std::move(spec.id);
  // The picture must stay the first child and the number the second: ball_picture and ball_number
  // cast by index without checking the type.
  auto& picture = ball.add<engine::ImageNode>(std::move(spec.image), spec.size, spec.size);
  picture.anchor_x = picture.anchor_y = 0;
  auto& label = ball.add<engine::TextNode>(std::move(spec.text), spec.font_size, style.black);
  label.name = "ball_number";
  label.x = spec.size / 2;
  label.y = spec.size / 2;
  return ball;
}

engine::ImageNode& ball_picture(engine::Group& ball) {
  return static_cast<engine::ImageNode&>(ball.child(0));
}

engine::TextNode& ball_number(engine::Group& ball) {
  return static_cast<engine::TextNode&>(ball.child(1));
}

}  // namespace screens::kit
