#pragma once
#include <array>
#include <functional>
#include <vector>

#include "engine/core/geometry.hpp"
#include "engine/display/node.hpp"
#include "screens/kit/selection_grids.hpp"

namespace data {
struct GameEntry;
}

namespace screens::checking {

// What the player marks on the Checking screen: the pad of balls 1 to 80, and Super 66's six
// rows of digits 0 to 9 with the result line below them, one place per row, that a lucky pick
// moves each row's digit onto. Every mark is mirrored in myapp's checking grids (lotto_no,
// super66_row1 to super66_row6), so a check list reads what the player sees; a digit's home
// place in its row is kept there too (x1, y1).
class NumberPad {
 public:
  static constexpr int kDigitRows = kit::kDigitRows;
  static constexpr int kDigits = kit::kDigitBalls;
  static constexpr int kPadSize = kit::kPadBalls;

  // The room the pad takes, from its top; the digit rows and the result line share it.
  static float height();
  // The height of what `game` is played with: the pad's lines up to its largest number, or
  // the digit rows and the result line (the whole room).
  static float shown_height(const data::GameEntry& game);

  // Adds the digit rows (group "digit_rows", with "result_line") and then the pad (group "pad",
  // balls "lotto_no") to `parent`, their tops at `top`, every ball unmarked, and makes the
  // checking grids anew. A pad ball calls `on_press` with its number the moment it is pressed.
  void build(engine::Group& parent, float width, float top, std::function<void(int)> on_press);
  // Forgets the nodes, when the view they belong to goes.
  void clear();
  // The first of the nodes `build` added (what lies beneath the pad lies beneath this).
  engine::Node& bottom() const { return *digit_rows_; }
  // Moves the pad and the digit rows, with everything on them, so that their tops lie at
  // `top` (a digit's home and the result line's places move with them).
  void move_to(float top);

  // Shows what `game` is played with, the pad up to its largest number or the digit rows and
  // the result line, with every ball unmarked and every digit back at its home place.
  void reset(const data::GameEntry& game);

  void mark_ball(int number, bool marked);
  bool ball_marked(int number) const;
  engine::Group& ball(int number) { return *pad_[static_cast<size_t>(number - 1)]; }

  void mark_digit(int row, int digit, bool marked);
  engine::Group& digit(int row, int digit) {
    return *digits_[static_cast<size_t>(row)][static_cast<size_t>(digit)];
  }
  engine::Point digit_home(int row, int digit) const;
  engine::Point result_place(int row) const { return result_places_[static_cast<size_t>(row)]; }

  // The values a favourite of `game` is saved with, no1 first: the marked pad numbers up to
  // the game's limit, or one digit per row up to the first row without one.
  std::vector<int> marked_values(const data::GameEntry& game) const;

 private:
  void build_digit_rows(engine::Group& parent, float width, float top);
  void build_pad(engine::Group& parent, float width, float top);
  static engine::Node& add_back(engine::Group& parent, engine::Rect cell);

  std::vector<engine::Group*> pad_;       // pad_[n - 1] is ball n
  std::vector<engine::Node*> pad_backs_;  // beneath pad_[n - 1]
  std::array<std::array<engine::Group*, kDigits>, kDigitRows> digits_{};
  std::array<std::array<engine::Node*, kDigits>, kDigitRows> digit_backs_{};  // at the homes
  std::array<engine::Point, kDigitRows> result_places_{};  // the result line, row by row
  engine::Group* result_line_ = nullptr;
  engine::Group* digit_rows_ = nullptr;
  engine::Group* pad_group_ = nullptr;
  float built_top_ = 0;  // the top both groups were built at
  std::function<void(int)> on_press_;
};

}  // namespace screens::checking
