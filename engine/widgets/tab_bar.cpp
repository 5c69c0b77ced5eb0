#include "engine/widgets/tab_bar.hpp"

#include <algorithm>

#include "engine/input/touch.hpp"

namespace engine {
namespace {
constexpr float kLabelSize = 10;
constexpr float kIconGap = 2;
}  // namespace

TabBar::TabBar(std::vector<TabSpec> tabs, float width, float height, float icon_size)
    : tabs_(std::move(tabs)) {
  auto& background = add<RectNode>(width, height, kBackground);
  background.anchor_x = background.anchor_y = 0;

  const size_t n = tabs_.size();
  const float tab_w = n ? width / static_cast<float>(n) : width;
  const float label_h = kLabelSize * 1.25f;
  const float top = std::max(0.f, (height - icon_size - kIconGap - label_h) / 2);
  for (size_t i = 0; i < n; ++i) {
    auto& tab = add<Group>();
    tab.name = "tab";
    tab.id = std::to_string(i);
    tab.x = tab_w * static_cast<float>(i);
    // An invisible rectangle over the tab's whole column is what a finger hits.
    auto& area = tab.add<RectNode>(tab_w, height, Color{0, 0, 0, 0});
    area.anchor_x = area.anchor_y = 0;
    auto& image = tab.add<ImageNode>(tabs_[i].image, icon_size, icon_size);
    image.x = tab_w / 2;
    image.y = top + icon_size / 2;
    auto& label = tab.add<TextNode>(tabs_[i].label, kLabelSize, kLabel);
    // A long label shrinks to its column rather than run into its neighbours.
    const float room = tab_w - 2;
    if (label.w > room && label.w > 0) label.set_font_size(kLabelSize * room / label.w);
    label.x = tab_w / 2;
    label.y = top + icon_size + kIconGap + label_h / 2;
    images_.push_back(&image);
    labels_.push_back(&label);
    tab.on_touch = [this, i](const TouchEvent& ev) {
      if (ev.phase == TouchPhase::Began) press(i);
      return true;
    };
  }
}

void TabBar::select(int index) {
  if (index < 0 || index >= static_cast<int>(tabs_.size())) index = -1;
  selected_ = index;
  for (size_t i = 0; i < tabs_.size(); ++i) {
    bool on = static_cast<int>(i) == selected_;
    images_[i]->path = on ? tabs_[i].pressed_image : tabs_[i].image;
    labels_[i]->color = on ? kSelectedLabel : kLabel;
  }
}

void TabBar::press(size_t index) {
  select(static_cast<int>(index));
  // A copy: the callback may rebuild what owns this bar's callbacks.
  if (auto fn = tabs_[index].on_press) fn();
}

}  // namespace engine
