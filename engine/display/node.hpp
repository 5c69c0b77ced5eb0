#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.hpp"
#include "engine/core/lifetime.hpp"

namespace engine {

class Group;
struct TouchEvent;

// A node of the display tree. The tree is the one truth of what is on screen: renderers
// only draw it, tests and the driver only read it. Positions are in content units.
class Node {
 public:
  Node() = default;
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // The node's kind as the driver's dump names it: "group", "image", "text", "rect",
  // "roundedrect", "emitter", or a widget's own name ("button", "tableview", ...).
  virtual std::string_view type_name() const = 0;

  // (x, y) is the anchor point's place in the parent's coordinates. The anchor is given as a
  // fraction of the size: (0, 0) the top-left corner, (0.5, 0.5) the centre (the default).
  // Groups ignore the anchor: their (x, y) is the origin of their children's coordinates.
  float x = 0, y = 0;
  float anchor_x = 0.5f, anchor_y = 0.5f;
  // Size in content units. Images and rects are given theirs; texts are measured (set by
  // TextNode); groups report the bounds of their children instead.
  float w = 0, h = 0;
  float alpha = 1;      // own opacity; drawn opacity is own × every parent's
  bool visible = true;  // an invisible node and its subtree are neither drawn nor touched
  // A modal node (an overlay's view, a dialog) swallows every touch and wheel turn that reaches
  // it in the top-down walk and that nothing inside it takes, wherever it falls: nodes drawn
  // below it get none.
  bool modal = false;
  float rotation = 0;  // degrees clockwise about the anchor; drawing only
  float scale = 1;     // uniform, about the anchor
  std::string name;    // what the code calls it; the driver finds nodes by it
  std::string id;      // a caller's identifier (a logo button's game code, say)

  // Touch handler: return true to take the touch; the node then receives the rest of it
  // (moves, the end or a cancel). Nodes without one are not touched.
  std::function<bool(const TouchEvent&)> on_touch;
  // Mouse-wheel handler (scrolling views): `units` > 0 scrolls the content up (shows what is
  // further down). Return true when taken.
  std::function<bool(float units)> on_wheel;

  Group* parent() const { return parent_; }
  // Bounds in the parent's coordinates (top-left and size, scale applied).
  virtual Rect local_bounds() const;
  // Bounds in absolute content units.
  Rect stage_bounds() const;
  // Converts a point in this node's parent's coordinates to absolute content units.
  Point parent_to_stage(Point p) const;
  // Converts a point in absolute content units to this node's parent's coordinates.
  Point stage_to_parent(Point p) const;
  bool effectively_visible() const;  // visible, and so is every ancestor
  float drawn_alpha() const;         // own alpha × every ancestor's

  // Takes the node out of its parent at once; it is destroyed at the end of the current turn
  // of the event loop, so a handler may remove the node that is running it. Its life (and
  // that of every node under it) ends at once: NodeRefs to it read null and the timers,
  // tweens and listeners it owns never fire again.
  void remove_from_parent();

  const Lifetime& life() const { return life_; }

  // Called by the runtime on every node of the stage, parents before children: layout()
  // before each draw, dump and hit test (a table builds the rows that came into view);
  // on_frame() once per frame tick (a scroll view's inertia), true while the node still
  // moves by itself: a window draws frames only while something does. Neither may touch
  // other parts of the tree than the node's own subtree.
  virtual void layout() {}
  virtual bool on_frame(double dt_ms) {
    (void)dt_ms;
    return false;
  }

 private:
  friend class Group;
  friend void destroy_at_end_of_turn(std::unique_ptr<Node> node);
  void end_life();  // this node's and its subtree's
  Group* parent_ = nullptr;
  Lifetime life_;
};

// A node that holds others; it owns its children. Children are drawn in order, the last on top.
class Group : public Node {
 public:
  Group() { anchor_x = anchor_y = 0; }
  std::string_view type_name() const override { return "group"; }

  // Creates a child on top of the others and returns it.
  template <class T, class... Args>
  T& add(Args&&... args) {
    auto child = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *child;
    adopt(std::move(child), children_.size());
    return ref;
  }
  Node& add(std::unique_ptr<Node> child) { return adopt(std::move(child), children_.size()); }
  Node& insert(size_t index, std::unique_ptr<Node> child) { return adopt(std::move(child), index); }
  // Takes a child out without destroying it.
  std::unique_ptr<Node> detach(Node& child);
  // Removes every child (destroyed at the end of the turn, as remove_from_parent).
  void clear();
  void to_front(Node& child);
  void to_back(Node& child);

  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  size_t size() const { return children_.size(); }
  Node& child(size_t i) const { return *children_.at(i); }

  // When set, children are drawn and touched only inside this rectangle (group coordinates).
  std::optional<Rect> clip;

  Rect local_bounds() const override;  // union of the visible children's bounds

 private:
  Node& adopt(std::unique_ptr<Node> child, size_t index);
  std::vector<std::unique_ptr<Node>> children_;
};

enum class BlendMode { Normal, Additive };

class ImageNode : public Node {
 public:
  ImageNode(std::string path, float w, float h) : path(std::move(path)) {
    this->w = w;
    this->h = h;
  }
  std::string_view type_name() const override { return "image"; }
  std::string path;  // as the code names it, e.g. "images/circle_yellow.png" (before "@2x")
  BlendMode blend = BlendMode::Normal;
};

enum class TextAlign { Left, Center, Right };

// A line (or, with a wrap width, a paragraph) of text in the app's one bold face.
class TextNode : public Node {
 public:
  TextNode(std::string text, float font_size, Color color = Color::black());
  std::string_view type_name() const override { return "text"; }

  const std::string& text() const { return text_; }
  float font_size() const { return font_size_; }
  float wrap_width() const { return wrap_width_; }
  void set_text(std::string text);
  void set_font_size(float size);
  void set_wrap_width(float width);  // 0: one line, no wrapping

  Color color;
  TextAlign align = TextAlign::Left;  // alignment of wrapped lines within the wrap width

 private:
  void measure();
  std::string text_;
  float font_size_;
  float wrap_width_ = 0;
};

class RectNode : public Node {
 public:
  RectNode(float w, float h, Color fill = Color::white()) : fill(fill) {
    this->w = w;
    this->h = h;
  }
  std::string_view type_name() const override { return "rect"; }
  Color fill;
  std::optional<Color> stroke;
  float stroke_width = 0;
};

class RoundedRectNode : public RectNode {
 public:
  RoundedRectNode(float w, float h, float radius, Color fill = Color::white())
      : RectNode(w, h, fill), radius(radius) {}
  std::string_view type_name() const override { return "roundedrect"; }
  float radius;
};

// Destroys the nodes removed during this turn. The event loop calls it at the end of every
// turn; tests without a loop may call it themselves.
void flush_removed_nodes();
// Destroys a node that is already out of the tree with the others at the end of the turn,
// ending its life (and its subtree's) at once.
void destroy_at_end_of_turn(std::unique_ptr<Node> node);

// The runtime's walks over the stage, parents before children: layout() on every node, and
// on_frame() on every node. A node may remove itself or its siblings during a walk; the walk
// goes on over the nodes that remain, and allocates nothing.
void layout_tree(Node& root);
// True when a node's on_frame said it still moves.
bool frame_tree(Node& root, double dt_ms);

// A pointer to a node that knows when the node is gone.
template <class T>
class NodeRef {
 public:
  NodeRef() = default;
  NodeRef(T* node) : node_(node), guard_(node ? Guard(node->life()) : Guard()) {}  // NOLINT
  NodeRef(T& node) : NodeRef(&node) {}                                             // NOLINT
  T* get() const { return node_ && guard_.alive() ? node_ : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  T* node_ = nullptr;
  Guard guard_;
};

}  // namespace engine
