#pragma once
#include <string_view>

#include "engine/scene/scene.hpp"
#include "screens/scr_hot_number/hot_slots.hpp"

namespace data {
struct GameEntry;
}

namespace screens::hot {

// The Hot Num. tab: for Powerball, then Monday & Wednesday Lotto, the game's logo, its cold
// row (ten of the least drawn numbers) and its hot row (the ten most drawn), each number on a
// ball with how often it was drawn on a red badge; all in one scrolling column under a fixed
// header strip. Built anew on every visit from the hot-number stores as they are; once shown
// it discards the hidden screens.
class HotNumberScene : public engine::Scene {
 public:
  void create(const engine::SceneParams& params) override;
  void show(engine::Phase phase) override;

 private:
  float build_section(engine::Group& content, const data::GameEntry& game, float top);
  float build_row(engine::Group& section, std::string_view name, std::string_view caption_start,
                  const Slots& slots, float top);
};

}  // namespace screens::hot
