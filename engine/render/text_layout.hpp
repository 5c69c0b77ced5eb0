#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/font.hpp"

namespace engine::render {

// Texts are measured at a fixed density, whatever the device, so that a text's size in content
// units and its line breaks are the same on every screen; drawing then renders each line at the
// device's own pixel size.
constexpr float kMeasurePixelsPerUnit = 4;

struct TextLine {
  std::string text;
  float w = 0;  // content units
};

struct TextLayout {
  std::vector<TextLine> lines;  // at least one (possibly empty) line
  float w = 0;                  // the wrap width when wrapping, else the widest line
  float h = 0;
  float line_height = 0;   // distance between the tops of two lines
  FaceId face = kAppFace;  // of fonts(): the face that has every character of the text
};

// Breaks `text` into lines: at every '\n', and with a wrap width > 0 also where a line would
// grow wider than it (between words, or between any two CJK characters; a word wider than the
// whole width is broken between characters). The text is measured, and is to be drawn, in one
// face: the app's own unless it lacks a character of it (Fonts::face_for). Results are cached; the
// reference stays valid until the next call. Main thread only.
const TextLayout& layout_text(std::string_view text, float font_size, float wrap_width);

// The face's pixel size for `font_size` content units drawn at `pixels_per_unit`.
int font_pixel_size(float font_size, float pixels_per_unit);

}  // namespace engine::render
