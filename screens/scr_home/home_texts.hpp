#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "data/records.hpp"

namespace screens::home {

// The latest draw of a results store (its first record), or null when the store is empty.
const data::DrawRecord* latest(const data::DrawList& store);

// The text of a feed number exactly as delivered; "" when the record lacks the field.
std::string text_of(const std::optional<data::Number>& number);
std::string text_of(const std::optional<std::string>& text);

// "Draw Number:" / "Draw Date:" in the current language, directly followed by the value.
std::string draw_number_line(const data::DrawRecord* record);
std::string draw_date_line(const data::DrawRecord* record);

// The text of a ball: number `index` (0-based) of the main or of the supplementary numbers.
std::string main_number(const data::DrawRecord* record, int index);
std::string supps_number(const data::DrawRecord* record, int index);

// A winning combination as shown in the prize tables: every space removed ("5 + 1" → "5+1").
std::string without_spaces(std::string_view text);

// The message that the share button hands to the platform, describing a Powerball draw:
// "Draw Number:1145 Draw Date:29/03/2018 3+9+14+22+31+40+ (Powerball:7)" in English.
// Labels follow the current language; missing fields stay empty.
std::string share_message(const data::DrawRecord& powerball);

}  // namespace screens::home
