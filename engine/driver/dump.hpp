#pragma once
#include <nlohmann/json_fwd.hpp>

namespace engine {

class Node;

// A node and its subtree as the driver's dump shows them:
// {"type", "name"?, "id"?, "text"?, "image"?, "x", "y", "w", "h", "alpha", "visible",
//  "children"}, with (x, y) the top-left corner in absolute content units.
nlohmann::json dump_node(const Node& node);

// Layout arithmetic leaves float noise (159.99998); the dump keeps a thousandth of a unit.
double tidy_unit(float v);

}  // namespace engine
