#include "data/number.hpp"

#include <cassert>
#include <charconv>

#include "data/interned.hpp"

namespace data {

namespace {

// The value of a text of decimal digits only (at most 18 of them), the rule for a JSON string.
std::optional<int64_t> digits_value(std::string_view t) {
  if (t.empty() || t.size() > 18) return std::nullopt;
  for (char c : t)
    if (c < '0' || c > '9') return std::nullopt;
  int64_t v = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
  return v;
}

// A field's code: 0 when absent, else the kind in the top two bits: NumberField::kPlain (the
// value; its text is the plain form) or one of these.
constexpr uint32_t kKindShift = 30;
constexpr uint32_t kLow = (1u << kKindShift) - 1;
constexpr uint32_t kInPlace = 2u << kKindShift;  // up to three bytes of text, the length above them
constexpr uint32_t kInterned = 3u << kKindShift;  // an index into the process's table
constexpr size_t kInPlaceBytes = 3;

std::string_view plain_form(int64_t v, char (&buffer)[24]) {
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return {buffer, static_cast<size_t>(end - buffer)};
}

}  // namespace

Number Number::from_text(std::string text) {
  std::optional<int64_t> value = digits_value(text);
  return Number{std::move(text), value};
}

NumberField::NumberField(const Number& n) {
  if (n.value && *n.value >= 0 && *n.value <= kLow) {
    char buffer[24];
    if (n.text == plain_form(*n.value, buffer)) {
      code_ = kPlain | static_cast<uint32_t>(*n.value);
      return;
    }
  }
  if (n.text.size() <= kInPlaceBytes && digits_value(n.text) == n.value) {
    code_ = kInPlace | static_cast<uint32_t>(n.text.size()) << 24;
    for (size_t i = 0; i < n.text.size(); ++i)
      code_ |= static_cast<uint32_t>(static_cast<unsigned char>(n.text[i])) << (8 * i);
    return;
  }
  code_ = kInterned | interned::index_of(n);
}

NumberField NumberField::from_other_string(std::string_view text) {
  return NumberField(Number{std::string(text), digits_value(text)});
}

Number NumberField::operator*() const {
  assert(has_value());
  switch (code_ & ~kLow) {
    case kPlain: {
      const int64_t v = code_ & kLow;
      char buffer[24];
      return Number{std::string(plain_form(v, buffer)), v};
    }
    case kInPlace: {
      std::string text((code_ >> 24) & 3u, '\0');
      for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(code_ >> (8 * i));
      std::optional<int64_t> value = digits_value(text);
      return Number{std::move(text), value};
    }
    default:
      return interned::at(code_ & kLow);
  }
}

NumberField::operator std::optional<Number>() const {
  if (!has_value()) return std::nullopt;
  return **this;
}

NumberField::Writing::Writing(NumberField& field) : field_(field), number_(*field) {}

NumberField::Writing::~Writing() {
  const NumberField changed(number_);
  if (!(changed == field_)) field_ = changed;
}

}  // namespace data
