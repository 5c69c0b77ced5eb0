#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/display/node.hpp"

namespace engine {

struct TabSpec {
  std::string label;
  std::string image, pressed_image;
  std::function<void()> on_press;
};

// A bar of image tabs with text labels, as wide as given and laid out evenly. No tab is
// selected until one is pressed; the selected tab shows its pressed image.
class TabBar : public Group {
 public:
  TabBar(std::vector<TabSpec> tabs, float width, float height, float icon_size);
  std::string_view type_name() const override { return "tabbar"; }

  int selected() const { return selected_; }  // -1: none
  void select(int index);                     // marks a tab without running its callback
  size_t tab_count() const { return tabs_.size(); }

 private:
  std::vector<TabSpec> tabs_;
  int selected_ = -1;
};

}  // namespace engine
