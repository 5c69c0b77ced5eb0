#include "engine/widgets/table_view.hpp"

#include <algorithm>

namespace engine {

TableView::TableView(float w, float h, RenderRow render)
    : render_(std::move(render)), view_w_(w), view_h_(h), prefix_{0.0} {
  this->w = w;
  this->h = h;
  content_ = &add<Group>();
  clip = Rect{0, 0, w, h};
  on_touch = [this](const TouchEvent& ev) { return scroller_.touch(ev, max_scroll()); };
  on_wheel = [this](float units) {
    wheel(units);
    return true;
  };
}

void TableView::insert_row(float height) {
  height = std::max(0.f, height);
  heights_.push_back(height);
  prefix_.push_back(prefix_.back() + height);
  dirty_ = true;
}

void TableView::delete_row(size_t index) {
  if (index >= heights_.size()) return;
  heights_.erase(heights_.begin() + static_cast<std::ptrdiff_t>(index));
  prefix_.erase(prefix_.begin() + static_cast<std::ptrdiff_t>(index) + 1);
  for (size_t j = index + 1; j < prefix_.size(); ++j) prefix_[j] = prefix_[j - 1] + heights_[j - 1];

  auto gone = std::find_if(live_.begin(), live_.end(), [&](auto& e) { return e.first == index; });
  if (gone != live_.end()) {
    gone->second->remove_from_parent();
    live_.erase(gone);
  }
  for (auto& entry : live_) {
    if (entry.first > index) --entry.first;
  }
  scroller_.clamp(max_scroll());
  dirty_ = true;
}

void TableView::delete_all_rows() {
  for (auto& entry : live_) entry.second->remove_from_parent();
  live_.clear();
  heights_.clear();
  prefix_.assign(1, 0.0);
  scroller_.set(0, 0);
  dirty_ = true;
}

float TableView::row_top(size_t index) const {
  return static_cast<float>(prefix_[std::min(index, heights_.size())]);
}

float TableView::max_scroll() const {
  return std::max(0.f, static_cast<float>(prefix_.back()) - view_h_);
}

void TableView::scroll_to(float y) {
  scroller_.set(y, max_scroll());
}

void TableView::wheel(float units) {
  scroller_.wheel(units, max_scroll());
}

void TableView::set_mask(std::string mask_image) {
  mask_ = std::move(mask_image);
}

void TableView::advance(double dt_ms) {
  if (!scroller_.moving()) return;
  if (!effectively_visible()) {
    scroller_.stop();
    return;
  }
  scroller_.advance(dt_ms, max_scroll());
}

Rect TableView::local_bounds() const {
  return Rect{x, y, view_w_ * scale, view_h_ * scale};
}

std::vector<std::pair<size_t, Group*>> TableView::live_rows() const {
  return live_;
}

void TableView::update() {
  const float offset = scroller_.offset();
  if (updating_ || (!dirty_ && placed_offset_ == offset)) return;
  if (!effectively_visible()) return;
  updating_ = true;

  // Rows [first, end) overlap the view: the first whose bottom lies below the view's top, up
  // to the first whose top lies at or below the view's bottom.
  const size_t n = heights_.size();
  const double top = offset, bottom = double(offset) + view_h_;
  size_t first = static_cast<size_t>(std::upper_bound(prefix_.begin() + 1, prefix_.end(), top) -
                                     (prefix_.begin() + 1));
  size_t end = static_cast<size_t>(std::lower_bound(prefix_.begin(), prefix_.end() - 1, bottom) -
                                   prefix_.begin());
  first = first > kMarginRows ? first - kMarginRows : 0;
  end = std::min(n, end + kMarginRows);
  if (first > end) first = end;

  for (auto& [index, row] : live_) {
    if (index < first || index >= end) row->remove_from_parent();
  }
  scratch_.clear();
  size_t kept = 0;
  for (size_t i = first; i < end; ++i) {
    while (kept < live_.size() && live_[kept].first < i) ++kept;
    if (kept < live_.size() && live_[kept].first == i) {
      scratch_.push_back(live_[kept]);
      continue;
    }
    // The content holds exactly the kept rows, in order, so this is the new row's place.
    auto& row = static_cast<Group&>(content_->insert(scratch_.size(), std::make_unique<Group>()));
    row.y = static_cast<float>(prefix_[i]) - offset;
    scratch_.emplace_back(i, &row);
    if (render_) render_(i, row);
  }
  live_.swap(scratch_);
  for (auto& [index, row] : live_) {
    row->x = 0;
    row->y = static_cast<float>(prefix_[index]) - offset;
  }
  placed_offset_ = offset;
  dirty_ = false;
  updating_ = false;
}

}  // namespace engine
