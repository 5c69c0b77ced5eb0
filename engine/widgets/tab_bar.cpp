#include "engine/widgets/tab_bar.hpp"

#include <algorithm>

#include "engine/display/layout.hpp"
#include "engine/input/touch.hpp"
#include "engine/render/utf8.hpp"

namespace engine {
namespace {
// Labels are drawn at one size: the largest from kLabelSize down to kMinLabelSize at which
// every label fits its tab, kLabelMargin clear of the tab's sides and of the bar's bottom edge.
constexpr float kLabelSize = 10;
constexpr float kMinLabelSize = 9;
constexpr float kLabelMargin = 3;
constexpr float kSizeStep = 0.25f;

// The room each label takes: its width with a margin at each side.
std::vector<float> needs(const std::vector<TextNode*>& labels) {
  std::vector<float> out;
  for (const TextNode* label : labels) out.push_back(label->w + 2 * kLabelMargin);
  return out;
}

// Tabs as even as they can be while each is as wide as its label needs: the tabs that need
// more than an even share get what they need, the others share the rest evenly. Empty when the
// labels need more than the whole width.
std::vector<float> tab_widths(const std::vector<float>& need, float width) {
  const size_t n = need.size();
  std::vector<float> out(n, 0);
  std::vector<bool> fixed(n, false);
  float left = width;
  size_t open = n;
  for (bool changed = true; changed && open > 0;) {
    changed = false;
    const float share = left / static_cast<float>(open);
    for (size_t i = 0; i < n; ++i) {
      if (fixed[i] || need[i] <= share) continue;
      fixed[i] = true;
      out[i] = need[i];
      left -= need[i];
      --open;
      changed = true;
    }
  }
  if (left < -0.01f) return {};
  for (size_t i = 0; i < n; ++i)
    if (!fixed[i]) out[i] = left / static_cast<float>(open);
  return out;
}

// The characters of a text: the longest label has the most, near enough to try it first.
size_t characters(std::string_view utf8) {
  size_t n = 0;
  char32_t c = 0;
  for (size_t i = 0; i < utf8.size(); i += render::utf8_next(utf8, i, c)) ++n;
  return n;
}
}  // namespace

// Gives a label its text at `size` (the first time it is needed) and measures it there.
void TabBar::measure(size_t i, float size) {
  labels_[i]->set_font_size(size);
  labels_[i]->set_text(tabs_[i].label);
}

void TabBar::set_size(float size) {
  for (size_t i = 0; i < labels_.size(); ++i) measure(i, size);
}

// Whether every label fits an even share of `width` at `size`. Measuring a label at a new size
// is what costs (its glyphs are loaded at that size), so the labels are tried in `order`,
// longest first, and the rest are left unmeasured at that size once one does not fit: the
// longest label alone rules out most sizes.
bool TabBar::fits_evenly_at(const std::vector<size_t>& order, float size, float width) {
  const float share = width / static_cast<float>(std::max<size_t>(1, labels_.size()));
  return std::all_of(order.begin(), order.end(), [&](size_t i) {
    measure(i, size);
    return labels_[i]->w + 2 * kLabelMargin <= share;
  });
}

TabBar::TabBar(std::vector<TabOptions> tabs, float width, float height, float icon_size)
    : tabs_(std::move(tabs)) {
  auto& background = add<RectNode>(width, height, kBackground);
  background.anchor_x = background.anchor_y = 0;

  const size_t n = tabs_.size();
  for (size_t i = 0; i < n; ++i) {
    auto& tab = add<Group>();
    tab.name = "tab";
    tab.id = std::to_string(i);
    images_.push_back(&tab.add<ImageNode>(tabs_[i].image, icon_size, icon_size));
    // Its text is given as the size is chosen: only the sizes tried are measured.
    labels_.push_back(&tab.add<TextNode>("", kLabelSize, kLabel));
    tab.on_touch = [this, i](const TouchEvent& ev) {
      if (ev.phase == TouchPhase::Began) press(i);
      return true;
    };
  }
  lay_out(width, height, icon_size);
}

// The labels take the largest size at which each fits an even tab. Where none of the sizes
// down to kMinLabelSize does (a long label, as "My Favourite" is), the labels take that
// least size and the tabs of the labels that need more are widened, the others sharing what
// is left; only where even that cannot fit are the labels drawn smaller still.
void TabBar::lay_out(float width, float height, float icon_size) {
  std::vector<size_t> order(labels_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
    return characters(tabs_[a].label) > characters(tabs_[b].label);
  });
  float size = kLabelSize;
  while (!fits_evenly_at(order, size, width) && size - kSizeStep >= kMinLabelSize - 0.001f)
    size -= kSizeStep;
  set_size(size);
  std::vector<float> widths = tab_widths(needs(labels_), width);
  while (widths.empty() && size > 1) {
    size -= kSizeStep;
    set_size(size);
    widths = tab_widths(needs(labels_), width);
  }
  if (widths.empty()) widths.assign(labels_.size(), width / static_cast<float>(labels_.size()));

  // Each label's box ends the margin above the bar's bottom edge; the icon stands centred in
  // the room above it.
  float left = 0;
  for (size_t i = 0; i < labels_.size(); ++i) {
    Group& tab = *labels_[i]->parent();
    tab.x = left;
    left += widths[i];
    // An invisible rectangle over the tab's whole column is what a finger hits.
    auto& area = tab.add<RectNode>(widths[i], height, Color{0, 0, 0, 0});
    area.anchor_x = area.anchor_y = 0;
    tab.to_back(area);
    TextNode& label = *labels_[i];
    const float label_top = height - kLabelMargin - label.h;
    place_at(label, {widths[i] / 2, label_top}, Align::Center, Align::Start);
    ImageNode& image = *images_[i];
    place_at(image, {widths[i] / 2, std::max(0.f, (label_top - icon_size) / 2)}, Align::Center,
             Align::Start);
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
