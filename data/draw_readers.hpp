#pragma once
#include <optional>
#include <string_view>

#include "data/records.hpp"

// The two readers behind decode_draws(), for the tests that hold them to the same records.
namespace data::readers {

// The feed's own shape (flat records of plain strings), read in one pass; nothing for any
// other body, valid or not.
std::optional<DrawList> flat_draws(std::string_view body);

// Any JSON: the parser's walk of the whole body; nothing when it is not a valid draws body.
std::optional<DrawList> general_draws(std::string_view body);

}  // namespace data::readers
