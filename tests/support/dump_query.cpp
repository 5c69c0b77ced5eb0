/*
 * Searches a dumped tree depth first and returns pointers into it, so the dump must outlive the
 * results and stay unchanged. The searches all go through dump_find and the recursive collect,
 * with the other queries adding a condition or reading fields of the nodes found. The layer
 * functions instead pick children of the root by position.
 */
#include "tests/support/dump_query.hpp"

namespace testing_support {
namespace {

void collect(const DumpNode& node, const std::function<bool(const DumpNode&)>& match,
             std::vector<const DumpNode*>& out) {
  // Conditions call value(), which throws on anything but an object.
  if (!node.is_object()) return;
  // A parent is added before its children, and a match does not end the descent.
  if (match(node)) out.push_back(&node);
  if (auto it = node.find("children"); it != node.end() && it->is_array())
    for (const auto& child : *it) collect(child, match, out);
}

}  // namespace

std::vector<const DumpNode*> dump_find(const DumpNode& node,
                                       const std::function<bool(const DumpNode&)>& match) {
  std::vector<const DumpNode*> out;
  collect(node, match, out);
  return out;
}

std::vector<const DumpNode*> dump_named(const DumpNode& node, std::string_view name) {
  // A missing name reads as empty, so searching for "" also finds unnamed nodes.
  return dump_find(node, [&](const DumpNode& n) { return n.value("name", "") == name; });
}

std::vector<const DumpNode*> dump_with_text(const DumpNode& node, std::string_view text) {
  return dump_find(node, [&](const DumpNode& n) {
    // The contains test must come first: [] on a const object needs an existing key.
    return n.contains("text") && n["text"].is_string() && n["text"] == text;
  });
}

std::vector<std::string> dump_texts_under(const DumpNode& node) {
  std::vector<std::string> out;
  for (const DumpNode* n :
       dump_find(node, [](const DumpNode& n) { return n.value("type", "") == "text"; }))
    out.push_back(n->value("text", ""));
  return out;
}

std::vector<std::string> dump_texts(const std::vector<const DumpNode*>& nodes) {
  std::vector<std::string> out;
  for (const DumpNode* node : nodes) out.push_back(node->value("text", std::string("<none>")));
  return out;
}

std::string dump_image_in(const DumpNode& node) {
  const auto images =
      dump_find(node, [](const DumpNode& n) { return n.value("type", "") == "image"; });
  return images.empty() ? std::string() : images.front()->value("image", "");
}

const DumpNode& dump_scene_layer(const DumpNode& dump) {
  // at() throws when a key or layer is missing, so a dump of another shape fails loudly.
  return dump.at("root").at("children").at(0);
}
const DumpNode& dump_overlay_layer(const DumpNode& dump) {
  return dump.at("root").at("children").at(1);
}
const DumpNode& dump_top_layer(const DumpNode& dump) {
  return dump.at("root").at("children").at(2);
}
const DumpNode& dump_dialog_layer(const DumpNode& dump) {
  return dump.at("root").at("children").at(3);
}

}  // namespace testing_support
