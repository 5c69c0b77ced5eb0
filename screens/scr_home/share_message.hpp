#pragma once
#include <string>

#include "data/records.hpp"

namespace screens::home {

// The message that the share button hands to the platform, describing a Powerball draw:
// "Draw Number:1145 Draw Date:29/03/2018 3+9+14+22+31+40+ (Powerball:7)" in English.
// Labels follow the current language; missing fields stay empty.
std::string share_message(const data::DrawRecord& powerball);

}  // namespace screens::home
