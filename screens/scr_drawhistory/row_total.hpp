#pragma once
#include <cstdint>
#include <optional>

#include "data/catalogue.hpp"
#include "data/records.hpp"

namespace screens::history {

// The total of the numbers a row of the past-draws lists shows (Super 66's first five digits,
// every other game's main and supplementary numbers), each counted by its value: "07" adds 7.
// Nothing when one of them is missing or is not a number, or the sum would not fit: such a
// row cannot be totalled, and a total that left a number out would be wrong.
std::optional<int64_t> row_total(const data::GameEntry& game, const data::DrawRecord& record);

// A total is even when it leaves no remainder on division by 2 (0 is even).
inline bool is_even(int64_t total) {
  return total % 2 == 0;
}

}  // namespace screens::history
