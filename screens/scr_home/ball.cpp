#include "screens/scr_home/ball.hpp"

namespace screens::home {

engine::Group& add_ball(engine::Group& parent, std::string image, float size, std::string text,
                        std::string field, float left, float top) {
  auto& ball = parent.add<engine::Group>();
  ball.name = "ball";
  ball.id = std::move(field);
  ball.x = left;
  ball.y = top;
  auto& picture = ball.add<engine::ImageNode>(std::move(image), size, size);
  picture.anchor_x = picture.anchor_y = 0;
  auto& label = ball.add<engine::TextNode>(std::move(text), kFontSize, engine::Color::black());
  label.name = "ball_number";
  label.x = size / 2;
  label.y = size / 2;
  return ball;
}

void place_top_left(engine::Node& node, float left, float top) {
  const engine::Rect bounds = node.local_bounds();
  node.x += left - bounds.x;
  node.y += top - bounds.y;
}

}  // namespace screens::home
