#pragma once
#include <cstdint>

#include "data/number.hpp"

namespace data::interned {

// The process's table of the rare numbers a record field cannot hold in place. Each distinct
// text and value is kept once, for the life of the process; any thread may use it.

// The largest index handed out (the table never grows past it).
inline constexpr uint32_t kMaxIndex = (1u << 30) - 1;

// The index of `number`, which is added the first time it is seen.
uint32_t index_of(const Number& number);
// What index_of was given; the index must be one it returned.
Number at(uint32_t index);

}  // namespace data::interned
