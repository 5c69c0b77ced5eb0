/*
 * Works out which balls of a draw should light: row_fields names a game's balls in order, value_of
 * reads one of them from the JSON, and lights compares those values with the marks.
 */
#include "tests/screens/check_oracle.hpp"

#include <algorithm>

namespace check_oracle {

std::vector<std::string> row_fields(int draw_type) {
  std::vector<std::string> fields;
  const int mains = draw_type == 7 ? 20 : draw_type == 3 ? 7 : 6;
  const int supps = draw_type == 1 ? 1 : (draw_type >= 2 && draw_type <= 4) ? 2 : 0;
  for (int i = 1; i <= mains; ++i) fields.push_back("no" + std::to_string(i));
  for (int i = 1; i <= supps; ++i) fields.push_back("supps" + std::to_string(i));
  return fields;
}

std::optional<long long> value_of(const nlohmann::json& draw, const std::string& field) {
  if (!draw.contains(field)) return std::nullopt;
  const nlohmann::json& v = draw[field];
  if (v.is_number_integer()) return v.get<long long>();
  if (!v.is_string()) return std::nullopt;
  const std::string s = v.get<std::string>();
  // all_of is true for an empty string, so emptiness is tested separately; otherwise stoll would
  // throw.
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::stoll(s);
}

std::vector<bool> lights(int draw_type, const nlohmann::json& draw, const std::vector<int>& marks) {
  const std::vector<std::string> fields = row_fields(draw_type);
  std::vector<bool> lit(fields.size(), false);
  if (draw_type == 5) {
    for (size_t r = 0; r < fields.size() && r < marks.size(); ++r)
      lit[r] = marks[r] >= 0 && value_of(draw, fields[r]) == marks[r];
    return lit;
  }
  std::vector<int> sorted = marks;
  std::sort(sorted.begin(), sorted.end());
  for (int mark : sorted) {
    for (size_t i = 0; i < fields.size(); ++i) {
      if (value_of(draw, fields[i]) == mark) {
        lit[i] = true;
        // One mark lights one ball, even if a later field repeats the number.
        break;
      }
    }
  }
  return lit;
}

}  // namespace check_oracle
