#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct _TTF_Font;

namespace engine::render {

// The app's one face: "Droid Sans" bold when it is really installed and has Chinese glyphs,
// else a Noto Sans CJK Bold face, which covers Latin, Traditional and Simplified Chinese: the
// TC face, or the SC face of the same collection where Chinese characters must take their
// mainland forms. Found through fontconfig once per run.
struct FontFace {
  std::string file;
  int index = 0;
  std::string family;
  bool synthetic_bold = false;  // only a regular weight is installed
  bool operator==(const FontFace&) const = default;
};

// Which forms Chinese characters take. Many code points are drawn differently in Taiwan and
// in mainland China (最, 新, 過, 退 ...), so the face follows the language of the texts.
enum class HanForms { Traditional, Simplified };

// Starts looking for the faces on a thread of its own: fontconfig's start (its configuration
// and caches, some milliseconds) then runs beside the rest of start-up. A second thread opens
// the face fontconfig is likely to answer meanwhile, for the forms set by use_han_forms if it
// has been called, else for `likely` (Traditional when not given). Idempotent.
void start_finding_font_face(std::optional<HanForms> likely = std::nullopt);

// Sets the forms the app's face is chosen for (Traditional unless told otherwise). Only the
// first face chosen is ever opened: call this before any text is measured or drawn; false
// (and nothing changes) once the face has been chosen for other forms. Main thread only.
[[nodiscard]] bool use_han_forms(HanForms forms);

// The face found for the given forms, without choosing or opening it (waits for the search);
// empty `file` when none could be found.
const FontFace& font_face_for(HanForms forms);

// The face fontconfig answers for the forms set by use_han_forms at its first call (waiting for
// the search if it is still running): the face in use, once settle_font_face has ended the
// provisional use of the face opened ahead. Empty `file` when none could be found (logged
// once).
const FontFace& app_font_face();

constexpr int kMaxFontPixels = 1000;

// The face set to a pixel size (1..1000); null without a usable face. Every size is served by
// the one face, opened once: the size holds until the next call. When the first call comes
// while fontconfig is still answering and the face opened ahead is the likely one, that face
// is used at once, provisionally, until settle_font_face. Main thread only.
_TTF_Font* app_font(int pixel_size);

// Ends the provisional use of the face opened ahead: waits for fontconfig's answer (or, without
// `wait`, goes on only when it is in) and keeps the face when the answer names it (true).
// Otherwise the answer's face replaces it, and false says that every text measured or drawn so
// far must be measured and drawn anew: font_generation() has moved on. True at once when
// nothing is provisional. Main thread only.
bool settle_font_face(bool wait = true);

// Counts the faces that replaced one texts had already used; caches of measures and drawn
// texts drop what they hold when it changes.
uint64_t font_generation();

// For tests: the face opened ahead of fontconfig's answer for `forms`, in place of the likely
// one; an empty `file` guesses nothing. Main thread, before the search starts (the first text
// or the runtime starts it).
void set_likely_font_face(HanForms forms, const FontFace& face);

// For tests: called after each face is opened, or failed to open, on the thread that opened
// it. Set before the search starts.
void set_font_open_observer(std::function<void(const FontFace&, bool opened)> observer);

}  // namespace engine::render
