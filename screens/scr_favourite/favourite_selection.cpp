/*
 * Converts a saved set into marks on the favourite grids, clearing them first so that marks from
 * an earlier set cannot linger.
 */
#include "screens/scr_favourite/favourite_selection.hpp"

#include <algorithm>

#include "screens/kit/selection_grids.hpp"

namespace screens::favourite {
namespace {

// An id that no ball in the grid carries marks nothing.
void mark(app::SelectionGrid& grid, int64_t id) {
  for (app::NumberBall& ball : grid) {
    if (ball.id == id) {
      ball.enabled = true;
      return;
    }
  }
}

}  // namespace

std::span<const std::optional<int64_t>> set_columns(const data::GameEntry& game,
                                                    const data::FavouriteRecord& set) {
  // Kept within 0 and the array's size, as first() requires; the span points into set, which must
  // outlive it.
  const size_t count = std::min(static_cast<size_t>(std::max(game.max_marks, 0)), set.no.size());
  return std::span(set.no).first(count);
}

void mark_favourite(app::MyApp& app, const data::GameEntry& game,
                    const data::FavouriteRecord& set) {
  const kit::SelectionGrids& grids = kit::favourite_grids;
  kit::unmark_all(app, grids);
  const auto columns = set_columns(game, set);
  for (size_t i = 0; i < columns.size(); ++i) {
    if (!columns[i]) continue;
    if (!game.digits) {
      mark(app.*grids.pad, *columns[i]);
    } else if (i < grids.digit_rows.size()) {
      // The column's index picks the row: a 7 in no3 marks id 7 in digit_rows[2].
      mark(app.*grids.digit_rows[i], *columns[i]);
    }
  }
}

}  // namespace screens::favourite
