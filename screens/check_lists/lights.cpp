/*
 * Turns the marks on a set of selection grids into one lit flag per ball of a draw. read_selection
 * copies the marked ids out of the app's grids, and lights compares that copy with the draw's
 * fields. Neither keeps state between calls.
 */
#include "screens/check_lists/lights.hpp"

#include <algorithm>

namespace screens::check_lists {

Selection read_selection(const app::MyApp& app, const kit::SelectionGrids& grids, int highest) {
  Selection selection;
  const app::SelectionGrid& pad = app.*grids.pad;
  // A negative highest becomes 0 before the cast, which would otherwise wrap to a huge size and
  // let the whole pad be read.
  const size_t end = std::min(pad.size(), static_cast<size_t>(std::max(highest, 0)));
  for (size_t k = 0; k < end; ++k) {
    if (pad[k].enabled) selection.numbers.push_back(pad[k].id);
  }
  for (auto row : grids.digit_rows) {
    std::optional<int64_t> marked;
    for (const app::NumberBall& ball : app.*row) {
      if (ball.enabled) {
        marked = ball.id;
        break;
      }
    }
    // Pushed even when nothing is marked, so that digits[r] stays the mark of row r.
    selection.digits.push_back(marked);
  }
  return selection;
}

std::vector<bool> lights(const data::GameEntry& game,
                         const std::vector<kit::BallPosition>& positions,
                         const data::DrawRecord& draw, const Selection& selection) {
  std::vector<bool> lit(positions.size(), false);
  if (game.digits) {
    // Positions beyond the last digit row stay unlit.
    for (size_t r = 0; r < positions.size() && r < selection.digits.size(); ++r) {
      const auto& value = positions[r].in(draw);
      lit[r] = selection.digits[r] && value && value->equals(*selection.digits[r]);
    }
    return lit;
  }
  for (int64_t number : selection.numbers) {
    for (size_t i = 0; i < positions.size(); ++i) {
      const auto& value = positions[i].in(draw);
      if (value && value->equals(number)) {
        lit[i] = true;
        break;
      }
    }
  }
  return lit;
}

}  // namespace screens::check_lists
