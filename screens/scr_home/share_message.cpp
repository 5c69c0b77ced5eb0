/*
 * Joins the draw's number, date, main numbers and first supplementary number into one line of
 * text.
 */
#include "screens/scr_home/share_message.hpp"

#include "data/catalogue.hpp"
#include "screens/kit/text.hpp"

namespace screens::home {

std::string share_message(const data::DrawRecord& powerball) {
  std::string message = kit::draw_number_line(&powerball);
  message += ' ';
  message += kit::draw_date_line(&powerball);
  message += ' ';
  for (int i = 0; i < 6; ++i) {
    // No plus before the first number; the one after the sixth comes with the bracket below.
    if (i > 0) message += '+';
    message += kit::main_number(&powerball, i);
  }
  message += "+ (";
  message += data::game(1)->share_name;
  message += ":";
  message += kit::supps_number(&powerball, 0);
  message += ')';
  return message;
}

}  // namespace screens::home
