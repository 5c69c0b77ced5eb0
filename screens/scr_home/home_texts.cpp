/*
 * Turns draw records into the texts shown on screen or shared. Missing records, numbers and fields
 * become empty strings here, so callers can join the results without checks of their own.
 */
#include "screens/scr_home/home_texts.hpp"

#include <algorithm>

#include "app/translations.hpp"
#include "data/catalogue.hpp"

namespace screens::home {

// The pointer leads into the store itself, so it must not be kept across a change to the store.
const data::DrawRecord* latest(const data::DrawList& store) {
  return store.empty() ? nullptr : &store.front();
}

std::string text_of(const std::optional<data::Number>& number) {
  return number ? number->text : std::string();
}

std::string text_of(const std::optional<std::string>& text) {
  return text.value_or("");
}

std::string draw_number_line(const data::DrawRecord* record) {
  return app::tr("Draw Number:") + (record ? text_of(record->draw_no) : std::string());
}

std::string draw_date_line(const data::DrawRecord* record) {
  return app::tr("Draw Date:") + (record ? text_of(record->draw_date) : std::string());
}

std::string main_number(const data::DrawRecord* record, int index) {
  if (!record || index < 0 || index >= static_cast<int>(record->no.size())) return {};
  return text_of(record->no[index]);
}

std::string supps_number(const data::DrawRecord* record, int index) {
  if (!record || index < 0 || index >= static_cast<int>(record->supps.size())) return {};
  return text_of(record->supps[index]);
}

std::string without_spaces(std::string_view text) {
  // Only the plain space character is removed; tabs and other blanks stay.
  std::string out(text);
  out.erase(std::remove(out.begin(), out.end(), ' '), out.end());
  return out;
}

std::string share_message(const data::DrawRecord& powerball) {
  std::string message = draw_number_line(&powerball);
  message += ' ';
  message += draw_date_line(&powerball);
  message += ' ';
  // Six places are always written. A draw holding just 3 and 9 gives "3+9++++", so a gap shows as
  // neighbouring plus signs.
  for (int i = 0; i < 6; ++i) {
    if (i > 0) message += '+';
    message += main_number(&powerball, i);
  }
  message += "+ (";
  // Game code 1 must be in the catalogue, as the lookup's result is used without a null check.
  message += data::game(1)->share_name;
  message += ":";
  message += supps_number(&powerball, 0);
  message += ')';
  return message;
}

}  // namespace screens::home
