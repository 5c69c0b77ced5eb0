#pragma once
// An oracle for the lights of a check list, written from the rules a player is told and
// independent of the app's code: it reads a results file with nlohmann::json and decides for
// itself which balls of each draw light up for a set of marks.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace check_oracle {

// The fields a game's row shows, ball by ball: 1 Powerball, 2 Monday & Wednesday, 3 Oz,
// 4 Saturday, 5 Super 66, 7 Keno.
std::vector<std::string> row_fields(int draw_type);

// A field's value as a number: a JSON integer, or a string of decimal digits.
std::optional<long long> value_of(const nlohmann::json& draw, const std::string& field);

// The lights of one draw, one per field of row_fields. For Super 66 `marks` holds the six
// digits by position (-1 for a row with nothing marked); otherwise the marked numbers, each
// of which lights the first ball that carries it.
std::vector<bool> lights(int draw_type, const nlohmann::json& draw, const std::vector<int>& marks);

}  // namespace check_oracle
