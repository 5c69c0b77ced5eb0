#pragma once
#include <array>
#include <functional>
#include <vector>

#include "engine/core/lifetime.hpp"
#include "engine/time/timers.hpp"
#include "screens/scr_checking_draw/number_pad.hpp"

namespace data {
struct GameEntry;
}

namespace screens::checking {

class StarBurst;

// The lucky pick: random marks on the pad, shown as they are made, a star burst at every ball
// it marks. For a game of balls, six passes 100 ms apart, each marking a fresh random set of
// the game's lucky-pick count in place of the last; for Super 66, row by row 10 ms apart, a
// random digit of each row marked and sent down to the row's place on the result line, while
// a digit an earlier pick left there goes home. Another pick may start while one runs: both
// go on, and the last step taken stands.
class LuckyPick {
 public:
  LuckyPick(NumberPad& pad, StarBurst& burst) : pad_(pad), burst_(burst) {}

  // Starts a pick for `game` on the pad; its timers belong to `owner`.
  void start(const data::GameEntry& game, engine::Guard owner);
  // Stops what is still to come of every pick and forgets which digits stand on the result
  // line: the marks stay, for the pad to reset.
  void stop();
  // Whether a step of a pick is still to come.
  bool running() const;

  // The count of marks a pick has set: each pass, and a digit pick as it starts (the rows it
  // marks are the game's count whatever they were before).
  std::function<void(int count)> on_marked;
  // After each pass or row: the pick may have ended (see running()).
  std::function<void()> on_step;

 private:
  void ball_pass(const data::GameEntry& game);
  void pick_row(int row);
  void move_digit(int row, int digit, engine::Point to, double ms);

  NumberPad& pad_;
  StarBurst& burst_;
  std::vector<int> shuffle_;            // the last shuffle of the pad or a row
  std::vector<engine::TimerId> steps_;  // passes and row picks, pending or done
  // Row by row, the digit a pick put on the result line, -1 for none.
  std::array<int, NumberPad::kDigitRows> picked_{-1, -1, -1, -1, -1, -1};
};

}  // namespace screens::checking
