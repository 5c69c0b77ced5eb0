/*
 * Answers questions about decoded records and picks the decoder for a draws body. Both decode
 * functions try the flat reader first and fall back to the general one only when it returns
 * nothing, so a body fails only if both decline it.
 */
#include "data/records.hpp"

#include <algorithm>

#include "data/draw_readers.hpp"
#include "data/draw_slots.hpp"

// What records are, and which reader decodes a draws body: the one-pass reader
// (data/flat_reader.cpp) for the feed's own shape, else the general one
// (data/general_reader.cpp).
namespace data {

// Presence alone counts: a single ball or supplementary number is enough, even without a date or
// draw number.
bool carries_shown_field(const DrawRecord& r) {
  auto any = [](const auto& fields) {
    return std::any_of(fields.begin(), fields.end(), [](const auto& f) { return f.has_value(); });
  };
  return r.draw_no || r.draw_date || any(r.no) || any(r.supps);
}
bool carries_shown_field(const PrizeRecord& r) {
  return r.prize_index || r.div_prize || r.winners || r.comb_win || r.comb_sign || r.comb_supps;
}
bool carries_shown_field(const HotNumberRecord& r) {
  return r.numbers || r.total;
}

// The cast matters where char is signed: UTF-8 bytes from 0x80 up would otherwise be negative and
// count as control characters.
bool showable(std::string_view text) {
  return text.size() <= kMaxShownFieldBytes && std::none_of(text.begin(), text.end(), [](char c) {
           return static_cast<unsigned char>(c) < 0x20;
         });
}

const NumberField* DrawRecord::number_field(std::string_view field) const {
  return slots::number_slot(*this, field);
}

// Dates are compared as optional text, numbers by their four-byte codes.
bool DrawRecord::operator==(const DrawRecord& other) const {
  return std::optional<std::string>(draw_date) == std::optional<std::string>(other.draw_date) &&
         draw_no == other.draw_no && no == other.no && supps == other.supps;
}

std::optional<DrawList> decode_draws(std::string_view body) {
  if (auto flat = readers::flat_draws(body)) return flat;
  return readers::general_draws(body);
}
std::optional<DrawList> decode_draws_in_place(const std::string& body) {
  if (auto flat = readers::flat_draws(body)) return flat;
  return readers::general_draws_in_place(body);
}

}  // namespace data
