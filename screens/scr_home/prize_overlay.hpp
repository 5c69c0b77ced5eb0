#pragma once
#include <span>
#include <string_view>

#include "engine/scene/scene.hpp"

namespace screens::home {

// What one member of the prize overlay family does differently.
struct PrizeMember {
  int draw_type;
  float logo_w, logo_h;  // the logo in the header strip
  float ball;            // size of the balls in the ball row
  bool sa_winners;       // a "SA Winners" column (comb_win)
  // Heading of the combination column (comb_sign, comb_supps); empty: no such column.
  std::string_view combination;
  // Centres of the value columns and the left end of the combination heading, in units of a
  // 320-wide content area (scaled to the real width).
  float prize_x, winners_x, sa_x, combination_x;
};

// The six members, in code order.
std::span<const PrizeMember> prize_members();

// A game's prize overlay: header strip with the back button and the logo, the draw line, the
// ball row, the column headings and one row per record of the game's prize store as it is
// when the overlay opens. The rows do not follow the store while the overlay is open.
class PrizeOverlay : public engine::Scene {
 public:
  explicit PrizeOverlay(const PrizeMember& member) : member_(member) {}
  void create(const engine::SceneParams& params) override;

  // Vertical distance from the headings to the first row, and between rows.
  static constexpr float kRowStep = 25;

 private:
  const PrizeMember& member_;
};

}  // namespace screens::home
