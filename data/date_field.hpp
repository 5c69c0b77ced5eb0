#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace data {

// A draw date as a record keeps it: a std::optional<std::string> in eight bytes. The feed's
// shapes ("2018-03-24", "2018-03-24 23:57", "2018-03-24 23:57:08") are held as their digits,
// and give back exactly the text delivered; any other text is kept once in the process's
// table of rare texts.
class DateField {
 public:
  DateField() = default;
  DateField(std::nullopt_t) {}
  DateField(std::string_view text);
  DateField(const std::string& text) : DateField(std::string_view(text)) {}
  DateField(const char* text) : DateField(std::string_view(text)) {}
  DateField(const std::optional<std::string>& text)
      : DateField(text ? DateField(*text) : DateField()) {}

  bool has_value() const { return code_ != 0; }
  explicit operator bool() const { return has_value(); }
  void reset() { code_ = 0; }

  // has_value() must hold.
  std::string operator*() const;
  operator std::optional<std::string>() const;

  friend bool operator==(const DateField& field, std::string_view text) {
    return field.has_value() && *field == text;
  }

 private:
  uint64_t code_ = 0;
};

// The text, or "(none)" when absent (test output).
std::ostream& operator<<(std::ostream& out, const DateField& date);

}  // namespace data
