/*
 * Searches a display tree through walk_tree, where the visitor's return value decides whether the
 * walk stops at the first match or goes on to gather more. The const versions do the searching and
 * the mutable ones wrap them, while index_in_parent finds a node by its address among its parent's
 * children.
 */
#include "engine/display/query.hpp"

namespace engine {

const Node* find_node(const Node& root, const NodeQuery& query) {
  const Node* found = nullptr;
  walk_tree(
      root,
      [&](const Node& node) {
        if (query.matches(node)) found = &node;
        return found != nullptr;
      },
      query.visible_only);
  return found;
}

Node* find_node(Node& root, const NodeQuery& query) {
  // The static_cast picks the const overload; without it this function would call itself forever.
  // Casting the result back is allowed because the caller's root was mutable.
  return const_cast<Node*>(find_node(static_cast<const Node&>(root), query));
}

std::vector<const Node*> find_nodes(const Node& root, const NodeQuery& query) {
  std::vector<const Node*> found;
  walk_tree(
      root,
      [&](const Node& node) {
        if (query.matches(node)) found.push_back(&node);
        return false;
      },
      query.visible_only);
  return found;
}

std::vector<Node*> find_nodes(Node& root, const NodeQuery& query) {
  std::vector<Node*> found;
  for (const Node* node : find_nodes(static_cast<const Node&>(root), query))
    found.push_back(const_cast<Node*>(node));
  return found;
}

std::optional<size_t> index_in_parent(const Node& node) {
  const Group* parent = node.parent();
  if (!parent) return std::nullopt;
  const auto& kids = parent->children();
  for (size_t i = 0; i < kids.size(); ++i) {
    if (kids[i].get() == &node) return i;
  }
  return std::nullopt;
}

}  // namespace engine
