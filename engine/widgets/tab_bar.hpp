#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/display/node.hpp"

namespace engine {

struct TabOptions {
  std::string label;
  std::string image, pressed_image;
  std::function<void()> on_press;
};

// A bar of image tabs with text labels, as wide as given and laid out evenly. No tab is
// selected until one is pressed; the selected tab shows its pressed image.
//
// (x, y) is the bar's top-left corner. Each tab is a group named "tab" (its id is its
// 0-based index) holding the column a finger hits, its image (drawn icon_size square) and its
// label under it, the label's box clear of the bar's bottom edge. All labels share one type
// size, from 10 down to 9 points, the largest at which each fits an even column with a clear
// margin at each side; where a label needs more even at 9 points, its column is widened and
// the others share the rest evenly. A tab acts the moment it is pressed: it becomes the
// selected one, then its callback runs.
class TabBar : public Group {
 public:
  TabBar(std::vector<TabOptions> tabs, float width, float height, float icon_size);
  std::string_view type_name() const override { return "tabbar"; }

  int selected() const { return selected_; }  // -1: none
  void select(int index);                     // marks a tab without running its callback
  size_t tab_count() const { return tabs_.size(); }

  static constexpr Color kBackground = Color::rgb255(28, 28, 30);
  static constexpr Color kLabel = Color::rgb255(150, 150, 156);
  static constexpr Color kSelectedLabel = Color::white();

 private:
  void press(size_t index);
  void lay_out(float width, float height, float icon_size);
  void measure(size_t label, float size);
  void set_size(float size);
  bool fits_evenly_at(const std::vector<size_t>& order, float size, float width);
  std::vector<TabOptions> tabs_;
  std::vector<ImageNode*> images_;
  std::vector<TextNode*> labels_;
  int selected_ = -1;
};

}  // namespace engine
