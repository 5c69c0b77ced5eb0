/*
 * Plain value types for positions, sizes, rectangles and colours; nothing is checked or clamped,
 * so a negative size or an out-of-range component stays as given.
 */
#pragma once
#include <cstdint>

namespace engine {

struct Point {
  float x = 0, y = 0;
};

struct Size {
  float w = 0, h = 0;
};

// An axis-aligned rectangle: top-left corner and size.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  // The left and top edges are inside and the right and bottom ones are not, so a point on a
  // shared border belongs to one rectangle.
  bool contains(Point p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  float right() const { return x + w; }
  float bottom() const { return y + h; }
};

// A colour with components 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  static constexpr Color rgb255(int r, int g, int b, int a = 255) {
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
  }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  bool operator==(const Color&) const = default;
};

}  // namespace engine
