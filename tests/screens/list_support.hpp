#pragma once
// For black-box tests of the check lists and the favourites list: a documents folder holding
// saved sets before launch, and readers of both lists out of a driver dump.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace list_support {

// A saved set: its game and the values of no1 onward (nullopt: an empty column).
struct Fav {
  int draw_type;
  std::vector<std::optional<int>> numbers;
};

// A fresh documents folder holding the shipped (empty) favourites database with these sets,
// in this order, and `extra_sql` run after them (a trigger, say). The caller removes it.
std::filesystem::path documents_with(const std::vector<Fav>& favs,
                                     const std::string& extra_sql = {});

// The one node named `name` under `root`; throws when there is not exactly one.
const nlohmann::json& only(const nlohmann::json& root, std::string_view name);

// ---- The favourites list `list_fav` of the scene layer.

struct FavRow {
  std::string logo;
  std::vector<std::string> fields, numbers;  // the balls' ids and texts
  const nlohmann::json* node;
};

std::vector<FavRow> fav_rows(const nlohmann::json& dump);
// The numbers of each row, top to bottom.
std::vector<std::vector<std::string>> fav_numbers(const nlohmann::json& dump);

// ---- The check list `tb_drawlist` of the overlay layer, its built rows top to bottom.

struct ListBall {
  std::string field, text, image;
  double picture, number;  // opacities
};
struct ListRow {
  std::string number, date;  // "Draw Number:..." and "Draw Date:..." as shown
  std::vector<ListBall> balls;
};

const nlohmann::json& draw_list(const nlohmann::json& dump);
std::vector<ListRow> list_rows(const nlohmann::json& dump);
// The fields of a row whose numbers are fully opaque.
std::vector<std::string> lit(const ListRow& row);

}  // namespace list_support
