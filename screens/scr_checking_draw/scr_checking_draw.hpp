#pragma once
#include <array>

#include "engine/scene/scene.hpp"
#include "engine/time/timers.hpp"
#include "screens/scr_checking_draw/lucky_pick.hpp"
#include "screens/scr_checking_draw/number_pad.hpp"
#include "screens/scr_checking_draw/star_burst.hpp"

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
// The pad and the digit rows (NumberPad) are mirrored in the selection grids of myapp, rebuilt
// on every build and kept in step with every mark, so a check list reads what the player sees.
// The lucky pick's animation is a unit of its own (LuckyPick, with its StarBurst). Every visit
// starts on Powerball with nothing marked.
class CheckingScene : public engine::Scene {
 public:
  void create(const engine::SceneParams& params) override;
  void show(engine::Phase phase) override;
  void hide(engine::Phase phase) override;
  void destroy() override;

  const data::GameEntry& current_game() const { return *game_; }
  // Marked balls of the current game, as the screen counts them.
  int lotto_counter() const { return lotto_counter_; }
  // The star burst's emitter while the screen is in view, else null.
  engine::EmitterNode* star_burst() const { return burst_.emitter(); }

 private:
  void build_buttons(float top);
  // Places the pad and the buttons under the selector for `game`: the room between the
  // selector and the tab bar shared out evenly above, between and below them.
  void place_blocks(const data::GameEntry& game);
  void pulse(engine::Node& node, bool fading);

  void choose_game(const data::GameEntry& game);
  void press_pad_ball(int number);
  void lucky_pick();
  void check();
  void pick_settled();
  void save() const;
  void on_shake();

  const data::GameEntry* game_ = nullptr;
  int lotto_counter_ = 0;
  NumberPad pad_;
  StarBurst burst_;
  LuckyPick lucky_{pad_, burst_};
  kit::GameSelector* selector_ = nullptr;
  std::array<engine::ImageButton*, 3> buttons_{};  // refresh, check, save
  float below_selector_ = 0, room_bottom_ = 0;     // the room the pad and the buttons share
  bool check_when_picked_ = false;                 // check was pressed while a pick ran
  engine::ListenerId shake_listener_ = 0;
};

}  // namespace screens::checking
