#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "app/myapp.hpp"
#include "data/catalogue.hpp"
#include "data/records.hpp"
#include "screens/kit/draw_balls.hpp"
#include "screens/kit/selection_grids.hpp"

namespace screens::check_lists {

// What a check list tests the draws against, as read from a set of selection grids.
struct Selection {
  std::vector<int64_t> numbers;  // the marked numbers of the pad, ascending
  // Per digit position (from 0): the digit marked in that digit row, if any.
  std::vector<std::optional<int64_t>> digits;
};

// Reads the marks (only `id` and `enabled`) of pad elements 1 to `highest` and of each digit
// row. A grid that has not been built, or is shorter, reads as unmarked where it ends.
Selection read_selection(const app::MyApp& app, const kit::SelectionGrids& grids, int highest);

// Which of a draw's balls light up, one flag per position (in the order given).
// A game drawn as numbers: each marked number lights the first position that holds it, so a
// draw carrying a number twice lights it once. A game drawn as digits: position r lights when
// the digit marked in row r equals the draw's digit there. A value that is empty or not a
// number never lights.
std::vector<bool> lights(const data::GameEntry& game,
                         const std::vector<kit::BallPosition>& positions,
                         const data::DrawRecord& draw, const Selection& selection);

}  // namespace screens::check_lists
