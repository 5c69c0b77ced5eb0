/*
 * Builds number balls and positions nodes by their visible corner. add_draw_balls() walks a draw's
 * main and supplementary numbers, picks image, text and id for each, and leaves the building to
 * add_ball().
 */
#include "screens/scr_home/ball.hpp"

#include "data/catalogue.hpp"
#include "screens/scr_home/home_texts.hpp"

namespace screens::home {

engine::Group& add_ball(engine::Group& parent, std::string image, float size, std::string text,
                        std::string field, float left, float top) {
  auto& ball = parent.add<engine::Group>();
  ball.name = "ball";
  ball.id = std::move(field);
  ball.x = left;
  ball.y = top;
  auto& picture = ball.add<engine::ImageNode>(std::move(image), size, size);
  // With its anchor at the corner the picture spans 0 to size in the group, so size / 2 below is
  // its middle: 15 for a ball of 30.
  picture.anchor_x = picture.anchor_y = 0;
  auto& label = ball.add<engine::TextNode>(std::move(text), kFontSize, engine::Color::black());
  label.name = "ball_number";
  label.x = size / 2;
  label.y = size / 2;
  return ball;
}

void add_draw_balls(engine::Group& parent, const data::GameEntry& game,
                    const data::DrawRecord& record, std::string_view supps_image, float size,
                    const std::function<engine::Point(int)>& place) {
  const int total = game.main_count + game.supps_count;
  for (int i = 0; i < total; ++i) {
    const bool main = i < game.main_count;
    // k restarts at 0 for the supplementary numbers, while place() gets the running i. With six
    // main numbers, i = 6 gives k = 0 and the id "supps1".
    const int k = main ? i : i - game.main_count;
    const engine::Point at = place(i);
    add_ball(parent, std::string(main ? game.main_ball : supps_image), size,
             main ? main_number(&record, k) : supps_number(&record, k),
             (main ? "no" : "supps") + std::to_string(k + 1), at.x, at.y);
  }
}

void place_top_left(engine::Node& node, float left, float top) {
  const engine::Rect bounds = node.local_bounds();
  // Shifts by the difference, so a second call with the same corner moves nothing. Bounds starting
  // at -20 with left = 5 add 25 to x. Children added later can move the corner again.
  node.x += left - bounds.x;
  node.y += top - bounds.y;
}

}  // namespace screens::home
