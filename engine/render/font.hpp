#pragma once
#include <string>

struct _TTF_Font;

namespace engine::render {

// The app's one face: "Droid Sans" bold when it is really installed and has Chinese glyphs,
// else Noto Sans CJK TC Bold, which covers Latin, Traditional and Simplified Chinese. Found
// through fontconfig once per run.
struct FontFace {
  std::string file;
  int index = 0;
  std::string family;
  bool synthetic_bold = false;  // only a regular weight is installed
  bool operator==(const FontFace&) const = default;
};

// Starts looking for the face on a thread of its own: fontconfig's start (its configuration
// and caches, some milliseconds) then runs beside the rest of start-up. Idempotent.
void start_finding_font_face();
// The face in use (waiting for the search if it is still running); empty `file` when none
// could be found (logged once).
const FontFace& app_font_face();

constexpr int kMaxFontPixels = 1000;

// The face set to a pixel size (1..1000); null without a usable face. Every size is served by
// the one face, opened once: the size holds until the next call. Main thread only.
_TTF_Font* app_font(int pixel_size);

}  // namespace engine::render
