#pragma once
#include <functional>
#include <span>
#include <vector>

#include "data/catalogue.hpp"
#include "engine/display/node.hpp"
#include "engine/widgets/button.hpp"
#include "screens/kit/style.hpp"

namespace screens::kit {

// The game selector: a strip ("images/panel.png") across `width` holding one logo button per
// game of `codes`, in that order, spread evenly, and the orange highlight (named
// "button_status") behind the selected one. Each logo button is named as the catalogue says
// (`selector_button`), has its draw_type as id, and acts when the finger lifts on it: the
// highlight moves behind it, then on_select runs. A touch on a button goes no further.
// The group's origin is the strip's top-left corner; the first game starts selected.
class GameSelector : public engine::Group {
 public:
  using OnSelect = std::function<void(const data::GameEntry& game)>;
  GameSelector(std::span<const int> codes, float width, OnSelect on_select,
               float height = style.strip_height);

  // Moves the highlight behind the game's button, without calling on_select.
  void select(int draw_type);
  int selected() const { return selected_; }
  engine::ImageButton* button(int draw_type) const;

 private:
  struct Entry {
    int draw_type;
    engine::ImageButton* button;
  };
  std::vector<Entry> entries_;
  engine::ImageNode* highlight_ = nullptr;
  int selected_ = 0;
};

}  // namespace screens::kit
