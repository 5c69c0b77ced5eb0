/*
 * Sums a row over the same ball positions the history layout counts, giving up at the first
 * without a value.
 */
#include "screens/scr_drawhistory/row_total.hpp"

#include "screens/kit/draw_balls.hpp"

namespace screens::history {

std::optional<int64_t> row_total(const data::GameEntry& game, const data::DrawRecord& record) {
  int64_t total = 0;
  for (const kit::BallPosition& at : kit::ball_positions(game, kit::DrawView::history)) {
    const std::optional<data::Number>& number = at.in(record);
    if (!number || !number->value) return std::nullopt;
    // On overflow the builtin leaves a wrapped sum in total, so it must not be returned.
    if (__builtin_add_overflow(total, *number->value, &total)) return std::nullopt;
  }
  return total;
}

}  // namespace screens::history
