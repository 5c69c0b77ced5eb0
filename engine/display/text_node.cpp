/*
 * Keeps a text node's width and height in step with its string, font size and wrap width by laying
 * the text out again on construction and whenever a setter brings a new value.
 */
#include <utility>

#include "engine/display/node.hpp"
#include "engine/render/text_layout.hpp"

namespace engine {

TextNode::TextNode(std::string text, float font_size, Color color)
    : color(color), text_(std::move(text)), font_size_(font_size) {
  measure();
}

void TextNode::set_text(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  measure();
}

void TextNode::set_font_size(float size) {
  if (size == font_size_) return;
  font_size_ = size;
  measure();
}

void TextNode::set_wrap_width(float width) {
  if (width == wrap_width_) return;
  // A negative width, say -5, is stored as 0 and so turns wrapping off.
  wrap_width_ = width < 0 ? 0 : width;
  measure();
}

void TextNode::measure() {
  const render::TextLayout& layout = render::layout_text(text_, font_size_, wrap_width_);
  w = layout.w;
  h = layout.h;
}

}  // namespace engine
