/*
 * Gives a list the name held by the game's own results or hot store.
 */
#include "screens/kit/list_names.hpp"

namespace screens::kit {

std::string_view results_list_name(const data::GameEntry& game) {
  return game.results.store();
}

std::string_view hot_list_name(const data::GameEntry& game) {
  return game.hot.store();
}

}  // namespace screens::kit
