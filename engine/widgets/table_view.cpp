#include "engine/widgets/table_view.hpp"

#include <algorithm>

#include "engine/display/query.hpp"

namespace engine {

TableRow* TableRow::of(Node& node) {
  return enclosing<TableRow>(node);
}

TableSource TableSource::uniform(size_t count, float height, std::function<void(TableRow&)> build) {
  return {[count] { return count; }, [height](size_t) { return height; }, std::move(build)};
}

TableView::TableView(float w, float h, TableSource source)
    : source_(std::move(source)), view_w_(w), view_h_(h), prefix_{0.0} {
  this->w = w;
  this->h = h;
  content_ = &add<Group>();
  clip = Rect{0, 0, w, h};
  on_touch = [this](const TouchEvent& ev) { return scroller_.touch(ev, max_scroll()); };
  on_wheel = [this](float units) {
    wheel(units);
    return true;
  };
  reload();
}

void TableView::rebuild_prefix(size_t from) {
  prefix_.resize(heights_.size() + 1);
  for (size_t j = from + 1; j < prefix_.size(); ++j) prefix_[j] = prefix_[j - 1] + heights_[j - 1];
}

void TableView::reload() {
  for (TableRow* row : live_) row->remove_from_parent();
  live_.clear();
  const size_t n = source_.row_count ? source_.row_count() : 0;
  heights_.resize(n);
  for (size_t i = 0; i < n; ++i)
    heights_[i] = std::max(0.f, source_.row_height ? source_.row_height(i) : 0.f);
  prefix_.assign(1, 0.0);
  rebuild_prefix(0);
  scroller_.clamp(max_scroll());
  dirty_ = true;
}

void TableView::rows_inserted(size_t index, size_t count) {
  index = std::min(index, heights_.size());
  std::vector<float> added(count);
  for (size_t k = 0; k < count; ++k)
    added[k] = std::max(0.f, source_.row_height ? source_.row_height(index + k) : 0.f);
  heights_.insert(heights_.begin() + static_cast<std::ptrdiff_t>(index), added.begin(),
                  added.end());
  rebuild_prefix(index);
  for (TableRow* row : live_) {
    if (row->index_ >= index) row->index_ += count;
  }
  dirty_ = true;
}

void TableView::rows_removed(size_t index, size_t count) {
  if (index >= heights_.size()) return;
  count = std::min(count, heights_.size() - index);
  heights_.erase(heights_.begin() + static_cast<std::ptrdiff_t>(index),
                 heights_.begin() + static_cast<std::ptrdiff_t>(index + count));
  rebuild_prefix(index);
  std::erase_if(live_, [&](TableRow* row) {
    if (row->index_ < index || row->index_ >= index + count) return false;
    row->remove_from_parent();
    return true;
  });
  for (TableRow* row : live_) {
    if (row->index_ >= index + count) row->index_ -= count;
  }
  scroller_.clamp(max_scroll());
  dirty_ = true;
}

float TableView::row_top(size_t index) const {
  return static_cast<float>(prefix_[std::min(index, heights_.size())]);
}

TableRow* TableView::live_row(size_t index) const {
  for (TableRow* row : live_) {
    if (row->index_ == index) return row;
  }
  return nullptr;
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

  for (TableRow* row : live_) {
    if (row->index_ < first || row->index_ >= end) row->remove_from_parent();
  }
  scratch_.clear();
  size_t kept = 0;
  for (size_t i = first; i < end; ++i) {
    while (kept < live_.size() && live_[kept]->index_ < i) ++kept;
    if (kept < live_.size() && live_[kept]->index_ == i) {
      scratch_.push_back(live_[kept]);
      continue;
    }
    // The content holds exactly the kept rows, in order, so this is the new row's place.
    auto& row =
        static_cast<TableRow&>(content_->insert(scratch_.size(), std::make_unique<TableRow>()));
    row.index_ = i;
    row.y = static_cast<float>(prefix_[i]) - offset;
    scratch_.push_back(&row);
    if (source_.build_row) source_.build_row(row);
  }
  live_.swap(scratch_);
  for (TableRow* row : live_) {
    row->x = 0;
    row->y = static_cast<float>(prefix_[row->index_]) - offset;
  }
  placed_offset_ = offset;
  dirty_ = false;
  updating_ = false;
}

}  // namespace engine
