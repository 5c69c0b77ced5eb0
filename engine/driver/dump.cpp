/*
 * Turns a node and its subtree into JSON by recursion, each object holding its children's objects
 * in drawing order. It only reads the tree, so the layout must be up to date before the call.
 */
#include "engine/driver/dump.hpp"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/display/node.hpp"
#include "engine/time/particles.hpp"
#include "engine/widgets/table_view.hpp"

namespace engine {

// Rounds to the nearest thousandth: 159.99998 becomes 160.
double tidy_unit(float v) {
  return std::round(static_cast<double>(v) * 1000.0) / 1000.0;
}

nlohmann::json dump_node(const Node& node) {
  nlohmann::json j = nlohmann::json::object();
  j["type"] = std::string(node.type_name());
  if (!node.name.empty()) j["name"] = node.name;
  if (!node.id.empty()) j["id"] = node.id;
  if (auto* text = dynamic_cast<const TextNode*>(&node)) {
    // The ratio of drawn to own height is the combined scale: a text 20 high that covers 30 on
    // stage has ratio 1.5, so font size 16 is dumped as 24. A height of 0 falls back to 1.
    j["text"] = text->text();
    // The type size as drawn: the node's own, scaled with it and its groups.
    const float drawn = text->h > 0 ? node.stage_bounds().h / text->h : 1;
    j["size"] = tidy_unit(text->font_size() * drawn);
  }
  if (auto* image = dynamic_cast<const ImageNode*>(&node)) j["image"] = image->path;
  if (auto* emitter = dynamic_cast<const EmitterNode*>(&node))
    j["particles"] = emitter->particles().size();
  if (auto* table = dynamic_cast<const TableView*>(&node); table && table->mask())
    j["mask"] = *table->mask();
  Rect r = node.stage_bounds();
  j["x"] = tidy_unit(r.x);
  j["y"] = tidy_unit(r.y);
  j["w"] = tidy_unit(r.w);
  j["h"] = tidy_unit(r.h);
  j["alpha"] = tidy_unit(node.alpha);
  j["visible"] = node.visible;
  nlohmann::json children = nlohmann::json::array();
  if (auto* group = dynamic_cast<const Group*>(&node)) {
    for (const auto& child : group->children()) children.push_back(dump_node(*child));
  }
  j["children"] = std::move(children);
  return j;
}

}  // namespace engine
