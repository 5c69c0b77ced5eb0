#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "data/records.hpp"

// The two readers behind decode_draws(), for the tests that hold them to the same records.
namespace data::readers {

// The feed's own shape (flat records of plain strings), read in one pass; nothing for any
// other body, valid or not (data/flat_reader.cpp).
std::optional<DrawList> flat_draws(std::string_view body);

// Any JSON: the parser's walk of the whole body; nothing when it is not a valid draws body
// (data/general_reader.cpp). The second reads a body whose string leaves kDecodePadding bytes
// past its end where it lies.
std::optional<DrawList> general_draws(std::string_view body);
std::optional<DrawList> general_draws_in_place(const std::string& body);

}  // namespace data::readers
