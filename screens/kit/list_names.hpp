#pragma once
#include <string_view>

#include "data/catalogue.hpp"

namespace screens::kit {

// The names a screen gives the lists it shows of a game's stores, so that the tree (and the
// driver's dump) says whose data a list is: the store's own name, which its cache file
// carries before ".json" ("monwed_lotto_data_info", "hot_powerball"). Empty for a store the
// game lacks.
std::string_view results_list_name(const data::GameEntry& game);
std::string_view hot_list_name(const data::GameEntry& game);

}  // namespace screens::kit
