#include "data/date_field.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <ostream>

#include "data/interned.hpp"

namespace data {

namespace {

// A shape: where its digit groups stand (the year's four digits, then pairs), with the
// separators between them as in the text.
struct Shape {
  std::string_view pattern;  // 'd' a digit, anything else itself
  int groups;                // year, then month, day, hour, minute, second
};
constexpr std::array<Shape, 3> kShapes{{
    {"dddd-dd-dd", 3},
    {"dddd-dd-dd dd:dd", 5},
    {"dddd-dd-dd dd:dd:dd", 6},
}};

constexpr int kKindShift = 62;
// This bit keeps "0000-00-00", whose digits and shape number are all zero, apart from the code 0
// of an absent date.
constexpr uint64_t kPacked = uint64_t{1} << kKindShift;
constexpr uint64_t kInterned = uint64_t{3} << kKindShift;
constexpr int kShapeShift = 60;
constexpr uint64_t kLow = (uint64_t{1} << kShapeShift) - 1;
// Wide enough for whatever digits can spell: 9999 is below 16384 and 99 below 128. The longest
// shape takes 14 + 5 × 7 = 49 of the 60 low bits.
constexpr int kYearBits = 14, kPairBits = 7;

// Every shape is the year's four digits, then pairs, each after one separator: pack() reads
// them by those places.
constexpr bool year_then_pairs(const Shape& shape) {
  const std::string_view p = shape.pattern;
  if (p.size() < 4 || (p.size() - 4) % 3 != 0) return false;
  if (shape.groups != 1 + static_cast<int>((p.size() - 4) / 3)) return false;
  for (size_t i = 0; i < p.size(); ++i)
    if ((p[i] == 'd') != (i < 4 || (i - 4) % 3 != 0)) return false;
  return true;
}
static_assert(std::all_of(kShapes.begin(), kShapes.end(), year_then_pairs));

// The digits of `text` in `shape`, packed: the year in the lowest bits, each pair above it.
std::optional<uint64_t> pack(std::string_view text, const Shape& shape) {
  if (text.size() != shape.pattern.size()) return std::nullopt;
  const auto digit = [&](size_t i) {
    return static_cast<uint32_t>(static_cast<unsigned char>(text[i])) - '0';  // > 9: none
  };
  uint32_t year = 0;
  for (size_t i = 0; i < 4; ++i) {
    const uint32_t d = digit(i);
    if (d > 9) return std::nullopt;
    year = year * 10 + d;
  }
  uint64_t packed = year;
  int shift = kYearBits;
  for (size_t at = 4; at < text.size(); at += 3) {
    const uint32_t tens = digit(at + 1), ones = digit(at + 2);
    if (text[at] != shape.pattern[at] || tens > 9 || ones > 9) return std::nullopt;
    packed |= uint64_t{tens * 10 + ones} << shift;
    shift += kPairBits;
  }
  return packed;
}

std::string unpack(uint64_t packed, const Shape& shape) {
  std::string text(shape.pattern);
  uint64_t rest = packed;
  int group = 0;
  for (size_t i = 0; i < text.size();) {
    if (shape.pattern[i] != 'd') {
      ++i;
      continue;
    }
    const int width = group == 0 ? 4 : 2;
    const int bits = group == 0 ? kYearBits : kPairBits;
    uint64_t value = rest & ((uint64_t{1} << bits) - 1);
    rest >>= bits;
    // Fills from the right, which restores leading zeros: 3 in a pair is written "03".
    for (int k = width - 1; k >= 0; --k) {
      text[i + static_cast<size_t>(k)] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
    i += static_cast<size_t>(width);
    ++group;
  }
  return text;
}

}  // namespace

DateField::DateField(std::string_view text) {
  // The patterns have different lengths (10, 16 and 19), so at most one can match.
  for (size_t s = 0; s < kShapes.size(); ++s) {
    if (auto packed = pack(text, kShapes[s])) {
      code_ = kPacked | static_cast<uint64_t>(s) << kShapeShift | *packed;
      return;
    }
  }
  code_ = kInterned | interned::index_of(Number{std::string(text), std::nullopt});
}

std::string DateField::operator*() const {
  assert(has_value());
  // Both bits must be compared, because the bit of kPacked is also set in kInterned.
  if ((code_ & kInterned) == kInterned)
    return interned::at(static_cast<uint32_t>(code_ & kLow)).text;
  const size_t shape = static_cast<size_t>((code_ >> kShapeShift) & 3u);
  return unpack(code_ & kLow, kShapes[shape]);
}

DateField::operator std::optional<std::string>() const {
  if (!has_value()) return std::nullopt;
  return **this;
}

std::ostream& operator<<(std::ostream& out, const DateField& date) {
  return out << (date ? *date : std::string("(none)"));
}

}  // namespace data
