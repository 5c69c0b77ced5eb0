#include "engine/widgets/tab_bar.hpp"

#include <algorithm>

#include "engine/input/touch.hpp"

namespace engine {
namespace {
constexpr float kLabelSize = 10;
constexpr float kIconGap = 2;
// Room a label leaves free at each side of its column, so neighbours never nearly touch.
constexpr float kLabelMargin = 3;

// The one size all labels share: the largest, up to kLabelSize, at which every label fits its
// column less the margins. Texts are measured at whole pixels, so a size found by proportion
// is checked and lowered by a quarter point until it really fits.
float shared_label_size(const std::vector<TextNode*>& labels, float room) {
  float widest = 0;
  for (const TextNode* label : labels) widest = std::max(widest, label->w);
  if (widest <= room || widest <= 0) return kLabelSize;
  float size = kLabelSize * room / widest;
  // The widest first: a size too large is mostly told by the first label measured at it.
  std::vector<TextNode*> widest_first(labels);
  std::stable_sort(widest_first.begin(), widest_first.end(),
                   [](const TextNode* a, const TextNode* b) { return a->w > b->w; });
  const auto fits = [&] {
    return std::all_of(widest_first.begin(), widest_first.end(), [&](TextNode* label) {
      label->set_font_size(size);
      return label->w <= room;
    });
  };
  while (size > 1 && !fits()) size -= 0.25f;
  return size;
}
}  // namespace

TabBar::TabBar(std::vector<TabOptions> tabs, float width, float height, float icon_size)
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
    label.x = tab_w / 2;
    label.y = top + icon_size + kIconGap + label_h / 2;
    images_.push_back(&image);
    labels_.push_back(&label);
    tab.on_touch = [this, i](const TouchEvent& ev) {
      if (ev.phase == TouchPhase::Began) press(i);
      return true;
    };
  }
  label_room_ = tab_w - 2 * kLabelMargin;
  size_labels();
}

// A long label would either run into its neighbours or, shrunk alone, look smaller than the
// rest: all of them take the size at which the longest fits.
void TabBar::size_labels() {
  for (TextNode* label : labels_) label->set_font_size(kLabelSize);
  const float size = shared_label_size(labels_, label_room_);
  for (TextNode* label : labels_) label->set_font_size(size);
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
