/*
 * Lists the fields of a draw that a view shows, then makes a ball for each. ball_positions settles
 * the order and the pictures from the game alone, without a record; add_draw_balls and other
 * callers read a record's values through BallPosition::in. One list therefore serves any number of
 * draws of the same game.
 */
#include "screens/kit/draw_balls.hpp"

#include "screens/kit/ball.hpp"
#include "screens/kit/text.hpp"

namespace screens::kit {

std::string BallPosition::field() const {
  // Fields are named from 1 while index runs from 0, so index 1 among the supplementaries gives
  // "supps2".
  return (supps ? "supps" : "no") + std::to_string(index + 1);
}

const data::NumberField& BallPosition::in(const data::DrawRecord& record) const {
  return supps ? record.supps.at(static_cast<size_t>(index))
               : record.no.at(static_cast<size_t>(index));
}

std::vector<BallPosition> ball_positions(const data::GameEntry& game, DrawView view) {
  const int mains = view == DrawView::history ? game.history_main_count : game.main_count;
  const std::string_view supps_image =
      view == DrawView::prize ? game.prize_supps_ball : game.supps_ball;
  std::vector<BallPosition> positions;
  positions.reserve(static_cast<size_t>(mains + game.supps_count));
  for (int i = 0; i < mains; ++i) positions.push_back({false, i, game.main_ball});
  // The index starts again at 0, since supps is an array apart from no: with 6 mains and 2
  // supplementaries, positions[6] is supps 0 and positions[7] is supps 1.
  for (int i = 0; i < game.supps_count; ++i) positions.push_back({true, i, supps_image});
  return positions;
}

std::vector<engine::Group*> add_draw_balls(engine::Group& parent, const data::GameEntry& game,
                                           const data::DrawRecord& record, DrawView view,
                                           const engine::Grid& grid, float size, float font_size) {
  const std::vector<BallPosition> positions = ball_positions(game, view);
  std::vector<engine::Group*> balls;
  balls.reserve(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) {
    const BallPosition& at = positions[i];
    // The same i picks the position, the cell and the place in the result, so callers can match
    // the returned balls to ball_positions by index.
    auto& ball = add_ball(parent, {.image = std::string(at.image),
                                   .text = text_of(at.in(record)),
                                   .id = at.field(),
                                   .size = size,
                                   .font_size = font_size});
    engine::place_in(ball, grid.cell_rect(i), engine::Align::Start, engine::Align::Start);
    balls.push_back(&ball);
  }
  return balls;
}

}  // namespace screens::kit
