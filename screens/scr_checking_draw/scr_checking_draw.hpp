#pragma once
#include <array>
#include <vector>

#include "engine/display/node.hpp"
#include "engine/scene/scene.hpp"
#include "engine/time/particles.hpp"
#include "engine/time/timers.hpp"

namespace data {
struct GameEntry;
}
namespace engine {
class ImageButton;
}
namespace screens::kit {
class GameSelector;
}

namespace screens::checking {

// The Checking tab: choose a game, mark numbers on the pad (or let the lucky pick mark them,
// from the lucky button or a shake), then check them against every past draw in a check list
// opened over this screen, or keep them as a favourite. Super 66 has six digit rows instead
// of the pad, filled by the lucky pick only.
//
// The pad and the digit rows are mirrored in the selection grids of myapp (lotto_no,
// super66_row1 to super66_row6), rebuilt on every build and kept in step with every mark, so a
// check list reads what the player sees. Every visit starts on Powerball with nothing marked.
class CheckingScene : public engine::Scene {
 public:
  static constexpr int kDigitRows = 6;
  static constexpr int kDigits = 10;
  static constexpr int kPadSize = 80;

  void create(const engine::SceneParams& params) override;
  void show(engine::Phase phase) override;
  void hide(engine::Phase phase) override;
  void destroy() override;

  const data::GameEntry& current_game() const { return *game_; }
  // Marked balls of the current game, as the screen counts them.
  int lotto_counter() const { return lotto_counter_; }
  // The star burst's emitter while the screen is in view, else null.
  engine::EmitterNode* star_burst() const { return emitter_.get(); }

 private:
  void build_pad(float top);
  void build_digit_rows(float top);
  void build_buttons(float top);
  void pulse(engine::Node& node, bool fading);

  void choose_game(const data::GameEntry& game);
  void press_pad_ball(int number);
  void lucky_pick();
  void pick_balls();
  void pick_digits();
  void ball_pass();
  void pick_row(int row);
  void check();
  bool pick_running() const;
  void pick_settled();
  void save() const;
  void on_shake();

  void mark_pad_ball(int number, bool marked);
  void mark_digit(int row, int digit, bool marked);
  void move_digit(int row, int digit, engine::Point to, double ms);
  void fire_burst_at(const engine::Node& ball);
  void cancel_picks();
  // The values a favourite of the current game is saved with, no1 first.
  std::vector<int> marked_values() const;

  const data::GameEntry* game_ = nullptr;
  int lotto_counter_ = 0;
  std::vector<int> shuffle_;  // the lucky pick's list

  std::vector<engine::Group*> pad_;  // pad_[n - 1] is ball n
  std::array<std::array<engine::Group*, kDigits>, kDigitRows> digits_{};
  std::array<engine::Point, kDigitRows> result_places_{};  // the result line, row by row
  std::array<int, kDigitRows> picked_{};                   // digit picked per row, -1 none
  bool digits_picked_ = false;  // a Super 66 lucky pick has been made on this visit
  engine::Group* result_line_ = nullptr;
  kit::GameSelector* selector_ = nullptr;

  std::vector<engine::TimerId> picks_;  // pending passes and row picks
  bool check_when_picked_ = false;      // check was pressed while a pick ran
  engine::NodeRef<engine::EmitterNode> emitter_;
  engine::ListenerId shake_listener_ = 0;
};

}  // namespace screens::checking
