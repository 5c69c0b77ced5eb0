#pragma once
#include <array>
#include <cstddef>

#include "data/records.hpp"

namespace screens::hot {

// The records a row of ten slots shows, slot 1 first. The store runs from the most often
// drawn number to the least; of its n records the hot row shows records 1 to 10 and the cold
// row records n − 1 down to n − 10 (the last one is left out). A slot is null where the
// store holds no such record (fewer than eleven, or none) or the record's number is "0" or
// missing: that slot stays empty and keeps its place.
inline constexpr size_t kSlots = 10;
using Slots = std::array<const data::HotNumberRecord*, kSlots>;

Slots hot_slots(const data::HotList& store);
Slots cold_slots(const data::HotList& store);

}  // namespace screens::hot
