/*
 * Turns a text into measured lines and remembers the result. A lookup goes by font size and wrap
 * width, then by the text itself; on a miss one face is chosen for the whole text, each paragraph
 * is split into lines, and the block's size follows from them. Widths are measured in pixels at a
 * fixed density and divided back into content units. The cache is shared static state without a
 * lock.
 */
#include "engine/render/text_layout.hpp"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>

#include "engine/render/font.hpp"
#include "engine/render/string_key.hpp"
#include "engine/render/utf8.hpp"

namespace engine::render {

namespace {

using LayoutMap = std::unordered_map<std::string, TextLayout, StringHash, std::equal_to<>>;

// Decides two things: where a line may break without a space, and which characters count as a full
// font size wide in the estimate.
bool is_wide(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

class Measurer {
 public:
  Measurer(float font_size, FaceId face) : size_(font_size) {
    // Very large texts are measured at a lower density, within the face's size limit.
    if (font_size * scale_ > kMaxFontPixels) scale_ = kMaxFontPixels / font_size;
    font_ = fonts().font(face, font_pixel_size(font_size, scale_));
  }
  float width(std::string_view s) const {
    if (s.empty()) return 0;
    if (font_) {
      int w = 0, h = 0;
      // SDL_ttf needs a terminated string, which a view into the middle of a text is not, hence
      // the copy. At 4 pixels a unit, a width of 100 pixels is 25 units.
      if (TTF_SizeUTF8(font_, std::string(s).c_str(), &w, &h) == 0) {
        return static_cast<float>(w) / scale_;
      }
    }
    // No face: an estimate that keeps layouts sensible.
    float w = 0;
    // At font size 20, one wide character and one Latin letter give 20 + 11 = 31 units.
    for (size_t i = 0; i < s.size();) {
      char32_t cp = 0;
      i += utf8_next(s, i, cp);
      w += size_ * (is_wide(cp) ? 1.0f : 0.55f);
    }
    return w;
  }
  float font_height() const { return font_ ? TTF_FontHeight(font_) / scale_ : size_ * 1.2f; }
  float line_skip() const { return font_ ? TTF_FontLineSkip(font_) / scale_ : size_ * 1.2f; }

 private:
  float size_;
  float scale_ = kMeasurePixelsPerUnit;
  TTF_Font* font_ = nullptr;
};

// The result is a view into the argument, so it must be used before that string changes.
std::string_view trim_spaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Pieces a line may break after: a word with its trailing spaces, or one wide character.
std::vector<std::string_view> break_units(std::string_view para) {
  // The units cover the paragraph in order and without gaps. "ab cd" gives "ab " and "cd"; a wide
  // character ends the word before it and takes the spaces after it.
  std::vector<std::string_view> units;
  size_t start = 0, i = 0;
  while (i < para.size()) {
    char32_t cp = 0;
    const size_t len = utf8_next(para, i, cp);
    if (is_wide(cp)) {
      if (i > start) units.push_back(para.substr(start, i - start));
      size_t end = i + len;
      while (end < para.size() && para[end] == ' ') ++end;
      units.push_back(para.substr(i, end - i));
      start = i = end;
      continue;
    }
    i += len;
    if (cp == ' ') {
      while (i < para.size() && para[i] == ' ') ++i;
      units.push_back(para.substr(start, i - start));
      start = i;
    }
  }
  if (start < para.size()) units.push_back(para.substr(start));
  return units;
}

void wrap_paragraph(std::string_view para, float wrap, const Measurer& m,
                    std::vector<TextLine>& out) {
  std::string line;
  auto commit = [&] {
    std::string_view t = trim_spaces(line);
    out.push_back({std::string(t), m.width(t)});
    line.clear();
  };
  for (std::string_view unit : break_units(para)) {
    std::string candidate = line + std::string(unit);
    // Spaces at the ends do not count towards the width. An empty line takes any unit, even one
    // too wide, which the loop below then cuts.
    if (m.width(trim_spaces(candidate)) <= wrap || trim_spaces(line).empty()) {
      line = std::move(candidate);
    } else {
      commit();
      line = std::string(unit);
    }
    // A unit too wide for any line is broken between characters.
    while (m.width(trim_spaces(line)) > wrap) {
      std::string_view t = trim_spaces(line);
      size_t cut = 0;
      for (size_t i = 0; i < t.size();) {
        char32_t cp = 0;
        const size_t len = utf8_next(t, i, cp);
        // The first character is accepted whatever its width, so each cut makes progress and the
        // loop ends.
        if (cut > 0 && m.width(t.substr(0, i + len)) > wrap) break;
        i += len;
        cut = i;
      }
      if (cut >= t.size()) break;
      // The rest is copied before the line is overwritten, because t is a view into the line.
      std::string rest(t.substr(cut));
      line = std::string(t.substr(0, cut));
      commit();
      line = std::move(rest);
    }
  }
  if (!trim_spaces(line).empty() || out.empty()) commit();
}

TextLayout compute(std::string_view text, float font_size, float wrap_width) {
  TextLayout layout;
  layout.face = fonts().face_for(text);
  const Measurer m(font_size, layout.face);
  size_t start = 0;
  while (true) {
    // A newline at the end opens one more, empty paragraph: "a\n" gives the lines "a" and "".
    const size_t nl = text.find('\n', start);
    std::string_view para = text.substr(start, nl == std::string_view::npos ? nl : nl - start);
    if (wrap_width > 0 && !para.empty()) {
      wrap_paragraph(para, wrap_width, m, layout.lines);
    } else {
      layout.lines.push_back({std::string(para), m.width(para)});
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  float widest = 0;
  for (const TextLine& l : layout.lines) widest = std::max(widest, l.w);
  layout.w = wrap_width > 0 ? wrap_width : widest;
  layout.line_height = m.line_skip();
  // The last line adds the font's height, the others the line distance: three lines with height 24
  // and distance 30 make 24 + 60 = 84. There is at least one line here, so the subtraction cannot
  // wrap.
  layout.h = m.font_height() + layout.line_height * static_cast<float>(layout.lines.size() - 1);
  return layout;
}

}  // namespace

int font_pixel_size(float font_size, float pixels_per_unit) {
  // Rounds to the nearest pixel but not below 1: 12.3 units at density 4 give 49, and 0.1 units
  // give 1.
  return std::max(1, static_cast<int>(std::lround(font_size * pixels_per_unit)));
}

const TextLayout& layout_text(std::string_view text, float font_size, float wrap_width) {
  static std::map<std::pair<float, float>, LayoutMap> cache;
  static size_t entries = 0;
  LayoutMap& bucket = cache[{font_size, wrap_width}];
  if (auto it = bucket.find(text); it != bucket.end()) return it->second;
  // The limit counts entries over all buckets together. Clearing destroys the bucket referred to
  // above, so the call starts afresh; with the count at 0 it does not recurse again.
  if (entries >= 8192) {
    cache.clear();
    entries = 0;
    return layout_text(text, font_size, wrap_width);
  }
  ++entries;
  return bucket.emplace(std::string(text), compute(text, font_size, wrap_width)).first->second;
}

}  // namespace engine::render
