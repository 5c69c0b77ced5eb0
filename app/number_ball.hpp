#pragma once
#include <vector>

namespace app {

// One selectable ball of a selection grid as the check lists read it: the number it stands
// for (1 to 80 on the number pad, the digit 0 to 9 in a Super 66 digit row) and whether it is
// marked. The screen that draws the balls keeps their nodes and mirrors each ball's state here,
// so a check list can read the grid while that screen stays underneath.
struct NumberBall {
  int id = 0;
  bool enabled = false;  // marked
  int rowID = 0;         // digit rows only: the row, 1 to 6
  float x1 = 0, y1 = 0;  // digit rows only: the ball's home place in its row
};

// Element k (from 0) of a pad grid is the ball of number k + 1; of a digit row, digit k.
// Empty until a screen builds it.
using SelectionGrid = std::vector<NumberBall>;

}  // namespace app
