#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace data {

// A number from the feed, kept twice: its text exactly as delivered (a JSON string as is, a
// JSON number as its token) for display, and its value when it has one, for comparing and
// adding. A value that is empty or not a number equals nothing and cannot be added.
struct Number {
  std::string text;
  std::optional<int64_t> value;

  static Number from_text(std::string text);  // value parsed from decimal digits, if any
  bool equals(int64_t n) const { return value && *value == n; }
  bool operator==(const Number&) const = default;
};

// A feed number as a draw record keeps it: a std::optional<Number> in four bytes. A number
// whose text is its value's plain form ("7", "1140") is held as that value alone; a short
// text ("07", "x") is held in place; anything else (rare: "-5", "12.50", a text whose value
// was set apart from it) is kept once in a table for the whole process, shared by every field
// that holds the same text and value.
//
// It converts to and from std::optional<Number>. Reading through `->` sees a Number made for
// that expression; writing through it on a field that is not const (`field->value = 3`)
// stores what changed when the expression ends.
class NumberField {
 public:
  NumberField() = default;
  NumberField(std::nullopt_t) {}
  NumberField(const Number& number);
  NumberField(const std::optional<Number>& number)
      : NumberField(number ? NumberField(*number) : NumberField()) {}

  // A JSON string as delivered, with its value by Number::from_text's rule; built without a
  // Number for the plain forms a feed sends (here, where a reader's loop sees it whole).
  static NumberField from_string(std::string_view text) {
    // "0" or up to nine digits without a leading zero: below 2^30, its own plain form.
    const size_t n = text.size();
    if (n - 1 < 9 && (n == 1 || text[0] != '0')) {
      uint32_t v = 0;
      bool digits = true;
      for (char c : text) {
        const uint32_t d = static_cast<uint32_t>(static_cast<unsigned char>(c)) - '0';
        digits = digits && d < 10;
        v = v * 10 + d;
      }
      if (digits) return from_plain_value(v);
    }
    return from_other_string(text);
  }
  // What from_string makes of a plain form ("0", or up to nine digits without a leading zero)
  // with this value: for a reader that has read the digits itself.
  static NumberField from_plain_value(uint32_t value) {
    NumberField field;
    field.code_ = kPlain | value;
    return field;
  }

  bool has_value() const { return code_ != 0; }
  explicit operator bool() const { return has_value(); }
  void reset() { code_ = 0; }

  // has_value() must hold.
  Number operator*() const;
  operator std::optional<Number>() const;

  class Reading {
   public:
    const Number* operator->() const { return &number_; }

   private:
    friend class NumberField;
    explicit Reading(Number number) : number_(std::move(number)) {}
    Number number_;
  };
  class Writing {
   public:
    Number* operator->() { return &number_; }
    ~Writing();
    Writing(const Writing&) = delete;
    Writing& operator=(const Writing&) = delete;

   private:
    friend class NumberField;
    explicit Writing(NumberField& field);
    NumberField& field_;
    Number number_;
  };
  Reading operator->() const { return Reading(**this); }
  Writing operator->() { return Writing(*this); }

  // Fields are equal when they hold the same text and value (or are both absent).
  bool operator==(const NumberField&) const = default;

 private:
  // A field's code: 0 when absent, else the kind in the top two bits (number.cpp has the
  // others).
  static constexpr uint32_t kPlain = 1u << 30;  // the value; its text is the plain form
  // Any string but a plain form: apart from from_string, which then makes no frame.
  [[gnu::noinline]] static NumberField from_other_string(std::string_view text);

  uint32_t code_ = 0;
};
static_assert(sizeof(NumberField) == 4);

}  // namespace data
