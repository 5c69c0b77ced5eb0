#include "screens/kit/list_names.hpp"

namespace screens::kit {
namespace {

std::string_view without_json(std::string_view file) {
  constexpr std::string_view suffix = ".json";
  if (file.size() >= suffix.size() && file.substr(file.size() - suffix.size()) == suffix)
    file.remove_suffix(suffix.size());
  return file;
}

}  // namespace

std::string_view results_list_name(const data::GameEntry& game) {
  return without_json(game.results.cache);
}

std::string_view hot_list_name(const data::GameEntry& game) {
  return without_json(game.hot.cache);
}

}  // namespace screens::kit
