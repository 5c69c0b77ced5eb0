/*
 * Rebuilds or unmarks one set of selection grids in the app object, reached through member
 * pointers so that the same code serves either set.
 */
#include "screens/kit/selection_grids.hpp"

namespace screens::kit {

void build_unmarked(app::MyApp& app, const SelectionGrids& grids) {
  app::SelectionGrid& pad = app.*grids.pad;
  pad.assign(kPadBalls, {});
  for (int k = 0; k < kPadBalls; ++k) pad[static_cast<size_t>(k)].id = k + 1;
  for (size_t r = 0; r < grids.digit_rows.size(); ++r) {
    app::SelectionGrid& row = app.*grids.digit_rows[r];
    row.assign(kDigitBalls, {});
    for (int k = 0; k < kDigitBalls; ++k)
      row[static_cast<size_t>(k)] = {.id = k, .rowID = static_cast<int>(r) + 1};
  }
}

// Changes only the enabled flags, so the ids and rowIDs set by build_unmarked stay valid.
void unmark_all(app::MyApp& app, const SelectionGrids& grids) {
  for (app::NumberBall& ball : app.*grids.pad) ball.enabled = false;
  for (auto row : grids.digit_rows) {
    for (app::NumberBall& ball : app.*row) ball.enabled = false;
  }
}

}  // namespace screens::kit
