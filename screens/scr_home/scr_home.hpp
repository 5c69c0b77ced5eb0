#pragma once
#include <string>

#include "engine/scene/scene.hpp"

namespace data {
struct DrawRecord;
struct GameEntry;
}  // namespace data

namespace screens::home {

// The Last Draw screen: the latest draw of every game, one panel each, in one scrolling
// column. Built anew on every visit from the stores as they are; it never follows them while
// shown.
class HomeScene : public engine::Scene {
 public:
  void create(const engine::SceneParams& params) override;
  void show(engine::Phase phase) override;

  // The text the share button hands on (latest Powerball draw, composed at build).
  const std::string& share_text() const { return share_text_; }

 private:
  float build_panel(engine::Group& content, const data::GameEntry& game, float top);
  void add_buttons(engine::Group& panel, const data::GameEntry& game,
                   const data::DrawRecord* record, float balls_top);
  std::string share_text_;
};

}  // namespace screens::home
