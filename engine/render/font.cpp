#include "engine/render/font.hpp"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/threads.hpp"

namespace engine::render {

namespace {

// Characters the app's texts need beyond Latin: Traditional and Simplified Chinese.
constexpr FcChar32 kNeeded[] = {0x71B1 /* 熱 */, 0x865F /* 號 */, 0x53F7 /* 号 */, 0x70ED /* 热 */};

// Asks fontconfig for `pattern_text` and accepts the match only when one of its families is
// `want_family` (fontconfig always answers something, often a different face) and it has
// glyphs for Chinese as well: SDL_ttf draws from one face, with no fallback.
bool match_family(const char* pattern_text, std::string_view want_family, FontFace& out,
                  std::vector<std::string>& notes) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(pattern_text));
  if (!pattern) return false;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  bool ok = false;
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
    if (want_family == reinterpret_cast<const char*>(family)) {
      ok = true;
      break;
    }
  }
  FcCharSet* chars = nullptr;
  if (ok && FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch) {
    for (FcChar32 c : kNeeded) ok = ok && FcCharSetHasChar(chars, c);
    if (!ok)
      notes.push_back("font: " + std::string(want_family) + " has no Chinese glyphs; not used");
  }
  FcChar8* file = nullptr;
  int index = 0, weight = FC_WEIGHT_BOLD;
  if (ok && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    out.file = reinterpret_cast<const char*>(file);
    out.index = index;
    out.family = std::string(want_family);
    // Only a regular face installed: SDL_ttf emboldens it.
    out.synthetic_bold = weight < FC_WEIGHT_DEMIBOLD;
  } else {
    ok = false;
  }
  FcPatternDestroy(match);
  return ok;
}

// What fontconfig answers (an empty `file` when no face is installed), with what the log
// should say about it. The search runs on a thread of its own, which may still be running as
// the program ends: it leaves the logging to the thread that asks for the face. It runs
// before the app knows its language, so it finds the face for either forms.
struct Search {
  FontFace traditional;
  FontFace simplified;
  std::vector<std::string> notes;
  std::vector<std::string> simplified_notes;  // said only when Simplified forms are asked for

  const FontFace& face(HanForms forms) const {
    return forms == HanForms::Simplified ? simplified : traditional;
  }
};

Search search_face() {
  Search found;
  if (!FcInit()) {
    found.notes.push_back("font: fontconfig could not start");
    return found;
  }
  if (match_family("Droid Sans:bold", "Droid Sans", found.traditional, found.notes)) {
    // One face for every language: it has but one form of each character.
    found.simplified = found.traditional;
    return found;
  }
  if (!match_family("Noto Sans CJK TC:bold", "Noto Sans CJK TC", found.traditional, found.notes))
    found.traditional = FontFace();
  if (!match_family("Noto Sans CJK SC:bold", "Noto Sans CJK SC", found.simplified,
                    found.simplified_notes)) {
    found.simplified = found.traditional;
    if (!found.traditional.file.empty())
      found.simplified_notes.push_back(
          "font: no Noto Sans CJK SC face; Simplified Chinese takes the Traditional forms");
  }
  return found;
}

// One face opened once and set to each size as it is asked for: the font file (tens of
// megabytes for a CJK face) is read and parsed once, not once per size. Setting a size
// renders exactly as opening the face at that size would.
struct FontCache {
  TTF_Font* font = nullptr;
  FontFace opened;  // the face `font` is of
  int size = 0;
  bool ttf_ready = false;
  ~FontCache() {
    if (font) TTF_CloseFont(font);
    if (ttf_ready) TTF_Quit();
  }
};

// Written by the search thread before its answer is ready (once the forms are known, it opens
// the face too), and only by the main thread once it has taken that answer.
FontCache& cache() {
  static FontCache c;
  return c;
}

// The forms asked for and whether the face has been chosen (set by the main thread), read by
// the search thread as it ends.
std::mutex g_forms_mutex;
HanForms g_forms = HanForms::Traditional;
bool g_forms_set = false;
bool g_face_chosen = false;

// Which thread may use SDL_ttf, and so the cache, before the main thread has taken the
// search's answer (from then on only the main thread does). SDL_ttf's FreeType library object
// is not safe for two threads at once, so while fontconfig is still answering it is claimed
// once, by whichever comes first: the main thread, to open the likely face ahead of the answer
// (open_likely_face), or the search thread, once it has the answer, to open the face for the
// forms asked for by then (open_found_face). The other leaves SDL_ttf alone. fontconfig keeps
// FreeType objects of its own, so it may go on answering beside the main thread's opening.
// Guarded by g_forms_mutex.
enum class TtfOwner { Nobody, Search, Main };
TtfOwner g_ttf_owner = TtfOwner::Nobody;

// The face fontconfig is most likely to answer: the one Debian's fonts-noto-cjk package
// installs for bold Chinese (the TC face of its collection, or the SC face for mainland
// forms). It is only a guess, opened while fontconfig is still starting: fontconfig's answer
// is the face used, and the guess is kept only where it names the same face (same_face).
FontFace likely_face(HanForms forms) {
  FontFace face;
  face.file = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
  face.index = forms == HanForms::Simplified ? 2 : 3;
  face.family = forms == HanForms::Simplified ? "Noto Sans CJK SC" : "Noto Sans CJK TC";
  return face;
}

// Set by set_likely_font_face in place of likely_face (main thread only), one for each forms.
std::optional<FontFace>& set_guess(HanForms forms) {
  static std::array<std::optional<FontFace>, 2> guesses;
  return guesses[forms == HanForms::Simplified ? 1 : 0];
}

FontFace guess_for(HanForms forms) {
  const auto& set = set_guess(forms);
  return set ? *set : likely_face(forms);
}

// Whether a face opened as `a` draws exactly as one opened as `b`.
bool same_face(const FontFace& a, const FontFace& b) {
  return a.file == b.file && a.index == b.index && a.synthetic_bold == b.synthetic_bold;
}

// Opens `face` into the cache, at a size the first text will change. False (with the reason)
// when SDL_ttf cannot start or the file cannot be opened.
bool open_face(FontCache& c, const FontFace& face, int pixel_size, std::string& why) {
  if (!c.ttf_ready) {
    if (TTF_Init() != 0) {
      why = std::string("font: SDL_ttf could not start: ") + TTF_GetError();
      return false;
    }
    c.ttf_ready = true;
  }
  c.font = TTF_OpenFontIndex(face.file.c_str(), pixel_size, face.index);
  if (!c.font) {
    why = "font: cannot open " + face.file + ": " + TTF_GetError();
    return false;
  }
  if (face.synthetic_bold) TTF_SetFontStyle(c.font, TTF_STYLE_BOLD);
  c.opened = face;
  c.size = pixel_size;
  return true;
}

// On the search thread, once the face is found: opening it (some milliseconds for a CJK
// collection) runs beside the rest of start-up too, when the app has said which forms it
// wants by then and the main thread has not claimed SDL_ttf to open the likely face.
// Otherwise, or when it fails, the main thread opens the face as it asks for it (and says why
// that failed).
void open_found_face(const Search& found) {
  HanForms forms;
  {
    std::lock_guard lock(g_forms_mutex);
    if (g_ttf_owner == TtfOwner::Main) return;  // opening the likely face, or has opened it
    g_ttf_owner = TtfOwner::Search;
    if (!g_forms_set) return;
    forms = g_forms;
  }
  const FontFace& face = found.face(forms);
  if (face.file.empty()) return;
  constexpr int kFirstPixels = 20;
  std::string ignored;
  open_face(cache(), face, kFirstPixels, ignored);
}

Search search_and_open() {
  Search found = search_face();
  open_found_face(found);
  return found;
}

void log_choice(const FontFace& face) {
  if (face.file.empty()) {
    log("font: neither Droid Sans nor Noto Sans CJK TC is installed; texts are not drawn");
    return;
  }
  log("font: " + face.family + (face.synthetic_bold ? " emboldened (" : " bold (") + face.file +
      ", face " + std::to_string(face.index) + ")");
}

// The search's answer and the thread that looks for it, which is waited for as the program
// ends if it is still running then.
struct Lookup {
  std::shared_future<Search> found;
  std::thread thread;
  ~Lookup() {
    if (thread.joinable()) thread.join();
  }
};

Lookup& lookup() {
  static Lookup l;
  return l;
}

// On the main thread, as the first text needs the face while fontconfig is still answering:
// the likely face is opened into the cache meanwhile, for the forms asked for (the ones the
// face is about to be chosen for). Nothing is opened when the answer is already there, when
// the search thread has claimed SDL_ttf to open the face itself, or when the guessed file is
// not installed. Whether the face is kept is up to fontconfig's answer (app_font).
void open_likely_face(FontCache& c, int pixel_size) {
  if (lookup().found.wait_for(std::chrono::seconds(0)) == std::future_status::ready) return;
  const FontFace guess = guess_for(g_forms);
  struct stat info;
  if (guess.file.empty() || stat(guess.file.c_str(), &info) != 0) return;
  {
    std::lock_guard lock(g_forms_mutex);
    if (g_ttf_owner != TtfOwner::Nobody) return;
    g_ttf_owner = TtfOwner::Main;
  }
  std::string ignored;  // the answer's face is opened then, as without a guess
  open_face(c, guess, pixel_size, ignored);
}

}  // namespace

void start_finding_font_face() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Made before the search, so that it goes after it at exit: the search thread, if it is
    // still running then, is waited for first.
    cache();
    Lookup& l = lookup();
    auto searched = std::make_shared<std::promise<Search>>();
    l.found = searched->get_future().share();
    // Nothing more is asked of fontconfig once the faces are found: what it loaded (its
    // configuration and the list of installed faces) goes then, after the answer is handed
    // over, so that whoever waits for the face does not wait for that too.
    try {
      l.thread = start_beside([searched] {
        searched->set_value(search_and_open());
        FcFini();
      });
    } catch (const std::system_error&) {
      // No thread to be had: the face is searched here and now.
      searched->set_value(search_face());
      FcFini();
    }
  });
}

bool use_han_forms(HanForms forms) {
  std::lock_guard lock(g_forms_mutex);
  if (g_face_chosen) return forms == g_forms;
  g_forms = forms;
  g_forms_set = true;
  return true;
}

const FontFace& font_face_for(HanForms forms) {
  start_finding_font_face();
  return lookup().found.get().face(forms);
}

const FontFace& app_font_face() {
  start_finding_font_face();
  static const FontFace face = [] {
    {
      std::lock_guard lock(g_forms_mutex);
      g_face_chosen = true;
    }
    const Search& found = lookup().found.get();
    for (const std::string& note : found.notes) log(note);
    if (g_forms == HanForms::Simplified)
      for (const std::string& note : found.simplified_notes) log(note);
    log_choice(found.face(g_forms));
    return found.face(g_forms);
  }();
  return face;
}

TTF_Font* app_font(int pixel_size) {
  FontCache& c = cache();
  pixel_size = std::clamp(pixel_size, 1, kMaxFontPixels);
  // Until the face is chosen the cache may still be the search thread's: choosing it waits for
  // that thread, which leaves the cache to this one from then on. Unless that thread has
  // claimed the cache already, the likely face is opened here while it waits.
  static bool taken = false;
  if (!taken) {
    start_finding_font_face();
    open_likely_face(c, pixel_size);
    const FontFace& face = app_font_face();
    taken = true;
    if (c.font && !same_face(c.opened, face)) {
      // The guess was wrong, or the search opened the face for forms asked for earlier than
      // the ones the face was chosen for.
      TTF_CloseFont(c.font);
      c.font = nullptr;
    }
    std::string why;
    if (!face.file.empty() && !c.font && !open_face(c, face, pixel_size, why)) log(why);
  }
  if (!c.font) return nullptr;
  if (c.size != pixel_size) {
    if (TTF_SetFontSize(c.font, pixel_size) != 0) {
      log("font: cannot set size " + std::to_string(pixel_size) + ": " + TTF_GetError());
      return nullptr;
    }
    c.size = pixel_size;
  }
  return c.font;
}

void set_likely_font_face(HanForms forms, const FontFace& face) {
  set_guess(forms) = face;
}

}  // namespace engine::render
