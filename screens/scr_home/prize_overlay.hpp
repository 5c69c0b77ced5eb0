#pragma once
#include "engine/scene/scene.hpp"

namespace data {
struct GameEntry;
}

namespace screens::home {

// A game's prize overlay: header strip with the back button and the logo, the draw line, the
// ball row, the column headings and one row per record of the game's prize store as it is
// when the overlay opens. The rows do not follow the store while the overlay is open. One
// implementation for every game with prizes; what differs comes from the game's prize table in
// the catalogue.
class PrizeOverlay : public engine::Scene {
 public:
  explicit PrizeOverlay(const data::GameEntry& game) : game_(game) {}
  void create(const engine::SceneParams& params) override;

  // Vertical distance from the headings to the first row, and between rows.
  static constexpr float kRowStep = 25;

 private:
  const data::GameEntry& game_;
};

}  // namespace screens::home
