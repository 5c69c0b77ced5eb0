#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "data/records.hpp"
#include "engine/display/node.hpp"

namespace screens::kit {

// A text node named `name` (may be empty) in the app's bold face, its top-left corner at
// (left, top) unless the caller places it otherwise.
engine::TextNode& add_text(engine::Group& parent, std::string text, float size, engine::Color color,
                           std::string name = {}, float left = 0, float top = 0);

// What an empty list says (the translation of `key`), named "empty_message", centred and
// wrapped in the upper half of the list's area `list`.
engine::TextNode& add_empty_note(engine::Group& parent, std::string_view key, engine::Rect list);

// The latest draw of a results store (its first record), or null when the store is empty.
const data::DrawRecord* latest(const data::DrawList& store);
// Record `index` of a store, or null past its end: a store may have been replaced by a
// shorter one since a list counted its rows.
const data::DrawRecord* record_at(const data::DrawList& store, size_t index);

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

}  // namespace screens::kit
