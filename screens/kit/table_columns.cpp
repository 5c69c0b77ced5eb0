#include "screens/kit/table_columns.hpp"

#include <algorithm>
#include <limits>

namespace screens::kit {
namespace {

constexpr float kNone = -std::numeric_limits<float>::infinity();

// Every column as far left as `left`, its left-hand neighbour and `gap` allow, each heading at
// most `slack` away from its place.
ColumnPlaces pack(std::span<const TableColumn> columns, float left, float gap, float slack,
                  float& end) {
  ColumnPlaces places;
  places.gap = gap;
  end = kNone;
  float values_end = kNone, heading_end = kNone;  // of the columns placed so far
  for (const TableColumn& column : columns) {
    float anchor = places.anchor.empty() ? kNone : places.anchor.back();
    if (column.values.present) {
      anchor = std::max(anchor, left - column.values.left);
      if (values_end != kNone) anchor = std::max(anchor, values_end + gap - column.values.left);
    }
    float heading = kNone;
    if (column.heading.present) {
      const float off = column.heading_moves ? slack : 0;
      const float earliest = heading_end == kNone ? left : heading_end + gap;
      if (anchor == kNone) anchor = earliest - column.heading.left;
      heading = std::max(anchor + column.heading.left - off, earliest);
      // A heading that cannot come close enough to its place takes its column along.
      anchor = std::max(anchor, heading - column.heading.left - off);
    }
    if (anchor == kNone) anchor = left;
    places.anchor.push_back(anchor);
    places.heading_left.push_back(heading);
    if (column.values.present) {
      values_end = anchor + column.values.right;
      end = std::max(end, values_end);
    }
    if (column.heading.present) {
      heading_end = heading + column.heading.right - column.heading.left;
      end = std::max(end, heading_end);
    }
  }
  return places;
}

bool fits(std::span<const TableColumn> columns, float left, float right, float gap, float slack) {
  float end = 0;
  pack(columns, left, gap, slack, end);
  return end <= right;
}

// The largest value in [0, top] for which `ok` holds, given that it holds for every smaller
// one; below 0 when it fails even at 0.
template <class Ok>
float largest(float top, Ok ok) {
  if (!ok(0.f)) return -1;
  if (ok(top)) return top;
  float good = 0, bad = top;
  for (int step = 0; step < 40; ++step) {
    const float mid = (good + bad) / 2;
    (ok(mid) ? good : bad) = mid;
  }
  return good;
}

// The smallest value in [0, top] for which `ok` holds, given that it holds for every larger
// one (`top` when none does).
template <class Ok>
float smallest(float top, Ok ok) {
  if (ok(0.f)) return 0;
  float bad = 0, good = top;
  for (int step = 0; step < 40; ++step) {
    const float mid = (good + bad) / 2;
    (ok(mid) ? good : bad) = mid;
  }
  return good;
}

}  // namespace

ColumnSpan ColumnSpan::joined(const ColumnSpan& other) const {
  if (!present) return other;
  if (!other.present) return *this;
  return {std::min(left, other.left), std::max(right, other.right), true};
}

ColumnPlaces place_columns(std::span<const TableColumn> columns, float left, float right,
                           float wanted_gap) {
  const float room = std::max(right - left, 1.f);
  float end = 0;
  const float in_place =
      largest(room, [&](float gap) { return fits(columns, left, right, gap, 0); });
  if (in_place >= wanted_gap) {
    // Room to spare: the two ends take a share of it too, up to half the wanted gap, so that
    // a roomy table does not run up to its edges. Packed at the widest gap, the columns end
    // exactly at the right edge.
    const float end_room = std::min(wanted_gap, in_place - wanted_gap) / 2;
    const float l = left + end_room, r = right - end_room;
    const float gap = largest(r - l, [&](float g) { return fits(columns, l, r, g, 0); });
    return pack(columns, l, gap, 0, end);
  }
  const float widest =
      largest(room, [&](float gap) { return fits(columns, left, right, gap, room); });
  const float gap = std::clamp(widest, 0.f, wanted_gap);
  const float slack = smallest(room, [&](float s) { return fits(columns, left, right, gap, s); });
  ColumnPlaces places = pack(columns, left, gap, slack, end);

  // Packing moved every heading as far left as it was let; bring back those that need not
  // stand off their places, nearest first from the right.
  for (size_t i = columns.size(); i-- > 0;) {
    const TableColumn& column = columns[i];
    if (!column.heading.present || !column.heading_moves) continue;
    const float width = column.heading.right - column.heading.left;
    float latest = right - width;
    for (size_t j = i + 1; j < columns.size(); ++j) {
      if (!columns[j].heading.present) continue;
      latest = places.heading_left[j] - gap - width;
      break;
    }
    const float place = places.anchor[i] + column.heading.left;
    places.heading_left[i] = std::max(places.heading_left[i], std::min(place, latest));
  }
  return places;
}

}  // namespace screens::kit
