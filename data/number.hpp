#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace data {

// A number from the feed, kept twice: its text exactly as delivered (a JSON string as is, a
// JSON number as its token) for display, and its value when it has one, for comparing and
// adding. A value that is empty or not a number equals nothing and cannot be added.
struct Number {
  std::string text;
  std::optional<int64_t> value;

  static Number from_text(std::string text);  // value parsed from decimal digits, if any
  bool equals(int64_t n) const { return value && *value == n; }
};

}  // namespace data
