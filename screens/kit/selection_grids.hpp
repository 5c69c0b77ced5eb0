#pragma once
#include <array>

#include "app/myapp.hpp"
#include "app/number_ball.hpp"

namespace screens::kit {

// Balls on a pad (numbers 1 to 80), digit rows of a set, and balls in a digit row (digits 0 to
// 9).
inline constexpr int kPadBalls = 80;
inline constexpr int kDigitRows = 6;
inline constexpr int kDigitBalls = 10;

// One set of selection grids of myapp: a number pad and its six digit rows (Super 66's digit
// positions, row 1 the first digit). The checking screen fills one set, the favourites screen
// the other; a check list reads the set it was opened for.
struct SelectionGrids {
  app::SelectionGrid app::MyApp::*pad;
  std::array<app::SelectionGrid app::MyApp::*, kDigitRows> digit_rows;
};

inline constexpr SelectionGrids checking_grids{
    &app::MyApp::lotto_no,
    {&app::MyApp::super66_row1, &app::MyApp::super66_row2, &app::MyApp::super66_row3,
     &app::MyApp::super66_row4, &app::MyApp::super66_row5, &app::MyApp::super66_row6}};
inline constexpr SelectionGrids favourite_grids{
    &app::MyApp::lotto_no_fav,
    {&app::MyApp::super66_fav_row1, &app::MyApp::super66_fav_row2, &app::MyApp::super66_fav_row3,
     &app::MyApp::super66_fav_row4, &app::MyApp::super66_fav_row5, &app::MyApp::super66_fav_row6}};

// Replaces the grids with unmarked ones: pad element k stands for k + 1, digit row r (from 1)
// element k for the digit k, with rowID r.
void build_unmarked(app::MyApp& app, const SelectionGrids& grids);
// Unmarks every ball of the grids.
void unmark_all(app::MyApp& app, const SelectionGrids& grids);

}  // namespace screens::kit
