#include "screens/scr_checking_draw/lucky_pick.hpp"

#include <algorithm>

#include "data/catalogue.hpp"
#include "engine/runtime.hpp"
#include "screens/scr_checking_draw/lucky_shuffle.hpp"
#include "screens/scr_checking_draw/star_burst.hpp"

namespace screens::checking {
namespace {

constexpr int kPasses = 6;           // a ball game's lucky pick lets the marks jump six times
constexpr double kPassMs = 100;      // apart, the first this long after the trigger
constexpr double kRowStepMs = 10;    // Super 66: row r is picked r × this after the trigger
constexpr double kHomeMs = 10;       // an earlier pick's way back into its row
constexpr double kToResultMs = 500;  // a picked digit's way to the result line

}  // namespace

void LuckyPick::start(const data::GameEntry& game, engine::Guard owner) {
  auto& timers = engine::rt().timers();
  std::erase_if(steps_, [&timers](engine::TimerId id) { return !timers.pending(id); });
  if (!game.digits) {
    for (int pass = 1; pass <= kPasses; ++pass) {
      steps_.push_back(timers.after(
          pass * kPassMs, [this, &game] { ball_pass(game); }, owner));
    }
    return;
  }
  for (int r = 0; r < NumberPad::kDigitRows; ++r) {
    const int digit = picked_[static_cast<size_t>(r)];
    if (digit >= 0) move_digit(r, digit, pad_.digit_home(r, digit), kHomeMs);
  }
  if (on_marked) on_marked(game.lucky_pick_count);
  for (int r = 0; r < NumberPad::kDigitRows; ++r) {
    steps_.push_back(timers.after((r + 1) * kRowStepMs, [this, r] { pick_row(r); }, owner));
  }
}

void LuckyPick::stop() {
  auto& timers = engine::rt().timers();
  for (engine::TimerId id : steps_) timers.cancel(id);
  steps_.clear();
  picked_.fill(-1);
}

bool LuckyPick::running() const {
  const auto& timers = engine::rt().timers();
  return std::any_of(steps_.begin(), steps_.end(),
                     [&timers](engine::TimerId id) { return timers.pending(id); });
}

void LuckyPick::ball_pass(const data::GameEntry& game) {
  const int n = game.pad_max;
  const int k = game.lucky_pick_count;
  for (int i = 1; i <= n; ++i) pad_.mark_ball(i, false);
  shuffle_one_to(shuffle_, n, engine::rt().random());
  for (int i = 0; i < k; ++i) {
    const int number = shuffle_[static_cast<size_t>(i)];
    pad_.mark_ball(number, true);
    burst_.fire_at(pad_.ball(number));
  }
  if (on_marked) on_marked(k);
  if (on_step) on_step();
}

void LuckyPick::pick_row(int row) {
  for (int d = 0; d < NumberPad::kDigits; ++d) pad_.mark_digit(row, d, false);
  shuffle_one_to(shuffle_, NumberPad::kDigits, engine::rt().random());
  const int digit = shuffle_.front() - 1;  // entry p of the row is the ball of digit p - 1
  auto& picked = picked_[static_cast<size_t>(row)];
  // A pick that overlapped this one may have left another ball of the row on the line.
  if (picked >= 0 && picked != digit) {
    move_digit(row, picked, pad_.digit_home(row, picked), kHomeMs);
  }
  auto& ball = pad_.digit(row, digit);
  burst_.fire_at(ball);
  picked = digit;
  pad_.mark_digit(row, digit, true);
  // Over the rows below on its way down.
  if (auto* rows = ball.parent()) rows->to_front(ball);
  move_digit(row, digit, pad_.result_place(row), kToResultMs);
  if (on_step) on_step();
}

void LuckyPick::move_digit(int row, int digit, engine::Point to, double ms) {
  auto& ball = pad_.digit(row, digit);
  auto& tweens = engine::rt().tweens();
  tweens.cancel_all(ball);
  engine::TweenOptions tween;
  tween.x = to.x;
  tween.y = to.y;
  tween.ms = ms;
  tweens.to(ball, std::move(tween));
}

}  // namespace screens::checking
