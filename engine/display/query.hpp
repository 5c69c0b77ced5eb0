#pragma once
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/display/node.hpp"

namespace engine {

// What a tree query looks for. Empty fields match anything; `visible_only` skips invisible
// nodes and their subtrees.
struct NodeQuery {
  std::string_view name = {};
  std::string_view id = {};
  bool visible_only = false;

  bool matches(const Node& node) const {
    return (name.empty() || node.name == name) && (id.empty() || node.id == id);
  }
};

// Visits `root` and every node under it in tree order (parents before children, children in
// drawing order). `visit` returns true to stop the walk; walk_tree then returns true too.
// The tree must not change during the walk.
template <class Visit>
bool walk_tree(const Node& root, Visit&& visit, bool visible_only = false) {
  if (visible_only && !root.visible) return false;
  if (visit(root)) return true;
  if (auto* group = dynamic_cast<const Group*>(&root)) {
    for (const auto& child : group->children()) {
      if (walk_tree(*child, visit, visible_only)) return true;
    }
  }
  return false;
}

// The first match in tree order (the root included), or null.
const Node* find_node(const Node& root, const NodeQuery& query);
Node* find_node(Node& root, const NodeQuery& query);
// Every match in tree order (the root included).
std::vector<const Node*> find_nodes(const Node& root, const NodeQuery& query);
std::vector<Node*> find_nodes(Node& root, const NodeQuery& query);

// The first match that is a T, or null.
template <class T>
T* find_as(Node& root, const NodeQuery& query) {
  T* found = nullptr;
  walk_tree(
      root,
      [&](const Node& node) {
        if (!query.matches(node)) return false;
        found = dynamic_cast<T*>(const_cast<Node*>(&node));
        return found != nullptr;
      },
      query.visible_only);
  return found;
}

// The node's place among its parent's children (0 for the bottom one); nothing for a root.
std::optional<size_t> index_in_parent(const Node& node);

// The nearest ancestor of `node` (the node itself included) that is a T, or null.
template <class T>
T* enclosing(Node& node) {
  for (Node* n = &node; n; n = n->parent()) {
    if (auto* t = dynamic_cast<T*>(n)) return t;
  }
  return nullptr;
}

}  // namespace engine
