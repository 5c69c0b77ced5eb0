#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "tests/support/layout_check.hpp"

namespace testing_support {

// The painted part of each image of a resource folder, for LayoutRules::image_ink: the bounds
// of its pixels that are not fully transparent, read once per path. An image that cannot be
// read gives nothing (its whole box counts).
std::function<std::optional<InkFraction>(const std::string& image)> image_ink(
    const std::filesystem::path& resources);

}  // namespace testing_support
