// A draw record's compact fields give back exactly the number or date they were given, in
// every way it may be held (its value alone, a short text in place, the process's table).
#include <gtest/gtest.h>

#include <limits>

#include "data/records.hpp"

namespace {

using data::DateField;
using data::Number;
using data::NumberField;

TEST(NumberField, GivesBackTheTextAndValueItWasGiven) {
  const Number cases[] = {
      {"0", 0},
      {"7", 7},
      {"1073741823", 1073741823},  // the largest value held alone
      {"1073741824", 1073741824},  // one more: kept in the table
      {"07", 7},
      {"00", 0},
      {"007", 7},
      {"0007", 7},
      {"", std::nullopt},
      {"x", std::nullopt},
      {"80 ", std::nullopt},
      {"熱", std::nullopt},  // three bytes of UTF-8
      {"-3", -3},            // a JSON number's token
      {"7.0", 7},
      {"1e2", 100},
      {"12.50", std::nullopt},
      {"1", std::numeric_limits<int64_t>::max()},  // a value set apart from its text
      {"7", std::nullopt},
      {"18446744073709551615", std::nullopt},
  };
  for (const Number& n : cases) {
    SCOPED_TRACE(n.text);
    const NumberField field(n);
    ASSERT_TRUE(field.has_value());
    EXPECT_EQ(*field, n);
    EXPECT_EQ(field->text, n.text);
    EXPECT_EQ(field->value, n.value);
    // Equal numbers give equal fields however they are held; different ones never do.
    EXPECT_EQ(field, NumberField(Number{n.text, n.value}));
    for (const Number& other : cases) {
      if (!(other == n)) {
        EXPECT_NE(field, NumberField(other)) << other.text;
      }
    }
  }
}

TEST(NumberField, AJsonStringReadsAsFromTextWould) {
  for (const char* text : {"0", "7", "40", "999999999", "1000000000", "07", "", "x", "-3", "1.5",
                           "12345678901234567890", "3 "}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(*NumberField::from_string(text), Number::from_text(text));
  }
}

TEST(NumberField, BehavesAsAnOptionalNumber) {
  NumberField field;
  EXPECT_FALSE(field);
  EXPECT_EQ(static_cast<std::optional<Number>>(field), std::nullopt);
  field = Number::from_text("12");
  ASSERT_TRUE(field);
  EXPECT_TRUE(field->equals(12));
  EXPECT_EQ(static_cast<std::optional<Number>>(field), Number::from_text("12"));
  // Writing through -> keeps the change; text and value may part.
  field->value = 99;
  EXPECT_EQ(*field, (Number{"12", 99}));
  field->text = "twelve";
  EXPECT_EQ(*field, (Number{"twelve", 99}));
  field.reset();
  EXPECT_FALSE(field.has_value());
  field = std::optional<Number>(Number::from_text("05"));
  EXPECT_EQ(field->text, "05");
}

TEST(DateField, GivesBackExactlyTheTextDelivered) {
  for (const char* text : {"2018-03-22", "2018-03-24 23:57", "2018-03-24 23:57:08", "0000-00-00",
                           "9999-99-99 99:99", "2018-3-4", "2018-03-24T23:57", "2018-03-24 23:5",
                           "22/03/2018", "", "abcd-ef-gh", "2018-03-22 ", "2018年3月22日"}) {
    SCOPED_TRACE(text);
    const DateField date(text);
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(*date, text);
    EXPECT_EQ(date, text);
  }
  DateField none;
  EXPECT_FALSE(none);
  EXPECT_FALSE(none == "");
  EXPECT_EQ(static_cast<std::optional<std::string>>(none), std::nullopt);
}

}  // namespace
