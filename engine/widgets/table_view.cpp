/*
 * Shows a long list while keeping nodes only for the rows in view and a small margin around them.
 * Scrolling changes just the scroller's offset, and edits to the rows set dirty_; update() notices
 * either one, builds the rows that came into range and places them all relative to the offset. Row
 * tops come from a multiplication when heights are uniform and otherwise from prefix_, which must
 * match heights_ after each edit. live_ stays sorted by index, which update() relies on.
 */
#include "engine/widgets/table_view.hpp"

#include <algorithm>
#include <cmath>

#include "engine/display/query.hpp"

namespace engine {

TableRow* TableRow::of(Node& node) {
  return enclosing<TableRow>(node);
}

TableSource TableSource::uniform(size_t count, float height, std::function<void(TableRow&)> build) {
  return {[count] { return count; }, [height](size_t) { return height; }, std::move(build), height};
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
  // prefix_[j] is the top of row j and the last entry the total height: heights 40, 60, 50 give 0,
  // 40, 100, 150. Entries up to `from` are unaffected by an edit there and are kept.
  for (size_t j = from + 1; j < prefix_.size(); ++j) prefix_[j] = prefix_[j - 1] + heights_[j - 1];
}

float TableView::height_of(size_t index) const {
  // Negative heights become 0, so prefix_ never decreases and can be searched by halving.
  return std::max(0.f, source_.row_height ? source_.row_height(index) : 0.f);
}

double TableView::top_of(size_t index) const {
  if (uniform()) return static_cast<double>(index) * source_.uniform_row_height;
  return prefix_[index];
}

void TableView::reload() {
  for (TableRow* row : live_) row->remove_from_parent();
  live_.clear();
  count_ = source_.row_count ? source_.row_count() : 0;
  heights_.clear();
  prefix_.assign(1, 0.0);
  if (!uniform()) {
    heights_.resize(count_);
    for (size_t i = 0; i < count_; ++i) heights_[i] = height_of(i);
    rebuild_prefix(0);
  }
  // The scroll position survives a reload unless the new content is too short for it.
  scroller_.clamp(max_scroll());
  dirty_ = true;
}

void TableView::rows_inserted(size_t index, size_t count) {
  index = std::min(index, count_);
  count_ += count;
  if (!uniform()) {
    std::vector<float> added(count);
    // The source is asked by the new indices, so it must already contain the inserted rows when
    // this is called.
    for (size_t k = 0; k < count; ++k) added[k] = height_of(index + k);
    heights_.insert(heights_.begin() + static_cast<std::ptrdiff_t>(index), added.begin(),
                    added.end());
    rebuild_prefix(index);
  }
  for (TableRow* row : live_) {
    // Existing nodes are renumbered, not rebuilt; update() fills the gap.
    if (row->index_ >= index) row->index_ += count;
  }
  dirty_ = true;
}

void TableView::rows_removed(size_t index, size_t count) {
  if (index >= count_) return;
  // Cuts the count to the rows that exist: removing 10 from index 3 of 5 removes 2.
  count = std::min(count, count_ - index);
  count_ -= count;
  if (!uniform()) {
    heights_.erase(heights_.begin() + static_cast<std::ptrdiff_t>(index),
                   heights_.begin() + static_cast<std::ptrdiff_t>(index + count));
    rebuild_prefix(index);
  }
  std::erase_if(live_, [&](TableRow* row) {
    if (row->index_ < index || row->index_ >= index + count) return false;
    row->remove_from_parent();
    return true;
  });
  for (TableRow* row : live_) {
    // After removing 3 rows at index 2, row 6 becomes row 3.
    if (row->index_ >= index + count) row->index_ -= count;
  }
  scroller_.clamp(max_scroll());
  dirty_ = true;
}

float TableView::row_top(size_t index) const {
  return static_cast<float>(top_of(std::min(index, count_)));
}

TableRow* TableView::live_row(size_t index) const {
  for (TableRow* row : live_) {
    if (row->index_ == index) return row;
  }
  return nullptr;
}

float TableView::max_scroll() const {
  return std::max(0.f, static_cast<float>(top_of(count_)) + source_.room_below - view_h_);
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

std::pair<size_t, size_t> TableView::rows_between(double top, double bottom) const {
  // The first row whose bottom lies below `top`, up to the first whose top lies at or below
  // `bottom`.
  if (uniform()) {
    const double h = source_.uniform_row_height;
    // With h = 50, a window from 120 to 300 gives first 2 and end 6, so rows 2 to 5.
    const size_t first = static_cast<size_t>(std::max(0.0, std::floor(top / h)));
    const size_t end = static_cast<size_t>(std::max(0.0, std::ceil(bottom / h)));
    return {std::min(first, count_), std::min(end, count_)};
  }
  // Searches row bottoms, then row tops. With prefix_ 0, 40, 100, 150 and a window from 40 to 100
  // the result is {1, 2}: rows that only touch an edge are left out.
  const size_t first = static_cast<size_t>(
      std::upper_bound(prefix_.begin() + 1, prefix_.end(), top) - (prefix_.begin() + 1));
  const size_t end = static_cast<size_t>(
      std::lower_bound(prefix_.begin(), prefix_.end() - 1, bottom) - prefix_.begin());
  return {first, end};
}

void TableView::update() {
  const float offset = scroller_.offset();
  // updating_ stops a nested call, for instance from build_row, from changing the lists in
  // mid-pass.
  if (updating_ || (!dirty_ && placed_offset_ == offset)) return;
  // Returns with dirty_ untouched, so the pending work is done once the table is visible.
  if (!effectively_visible()) return;
  updating_ = true;

  auto [first, end] = rows_between(offset, double(offset) + view_h_);
  first = first > kMarginRows ? first - kMarginRows : 0;
  end = std::min(count_, end + kMarginRows);
  if (first > end) first = end;

  for (TableRow* row : live_) {
    if (row->index_ < first || row->index_ >= end) row->remove_from_parent();
  }
  scratch_.clear();
  size_t kept = 0;
  // Both sequences rise, so one pass pairs them: with rows 3 to 8 live and a range of 5 up to 10,
  // rows 5 to 8 are reused and 9 is built.
  for (size_t i = first; i < end; ++i) {
    while (kept < live_.size() && live_[kept]->index_ < i) ++kept;
    if (kept < live_.size() && live_[kept]->index_ == i) {
      scratch_.push_back(live_[kept]);
      continue;
    }
    // The content holds exactly the kept rows, in order, so this is the new row's place.
    auto& row =
        static_cast<TableRow&>(content_->insert(scratch_.size(), std::make_unique<TableRow>()));
    // Set before build_row runs, so the builder can tell which row it is filling.
    row.index_ = i;
    row.y = static_cast<float>(top_of(i)) - offset;
    scratch_.push_back(&row);
    if (source_.build_row) source_.build_row(row);
  }
  live_.swap(scratch_);
  for (TableRow* row : live_) {
    row->x = 0;
    // Reused rows need this too, since scrolling moves the rows themselves and not the content
    // group.
    row->y = static_cast<float>(top_of(row->index_)) - offset;
  }
  placed_offset_ = offset;
  dirty_ = false;
  updating_ = false;
}

}  // namespace engine
