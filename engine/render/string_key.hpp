#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine::render {

// Lets unordered maps keyed by std::string be searched with a string_view without building
// a string, so that drawing a frame from the caches allocates nothing.
struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace engine::render
