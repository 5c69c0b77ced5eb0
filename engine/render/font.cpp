#include "engine/render/font.hpp"

#include <SDL_thread.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/threads.hpp"
#include "engine/render/font_file.hpp"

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

// Written by the opener thread (the face opened ahead) until it ends, and from then on only by
// the main thread, which waits for that end before its first text.
FontCache& cache() {
  static FontCache c;
  return c;
}

// The forms asked for and whether the face has been chosen (set by the main thread), read by
// the opener thread as it starts.
std::mutex g_forms_mutex;
HanForms g_forms = HanForms::Traditional;
bool g_forms_set = false;
bool g_face_chosen = false;

// Main thread only. Set while the texts are measured and drawn in the face opened ahead,
// before fontconfig has confirmed it; settle_font_face ends that. The generation counts the
// faces that replaced one already used.
bool g_provisional = false;
uint64_t g_generation = 0;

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

// Set by set_likely_font_face in place of likely_face, one for each forms: by the main thread
// before the search starts, then read by the opener thread.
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

// Set by set_font_open_observer (for tests).
std::function<void(const FontFace&, bool)>& open_observer() {
  static std::function<void(const FontFace&, bool)> observer;
  return observer;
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
  SDL_RWops* file = open_font_file(face.file);
  c.font = file ? TTF_OpenFontIndexRW(file, 1, pixel_size, face.index) : nullptr;
  if (open_observer()) open_observer()(face, c.font != nullptr);
  if (!c.font) {
    why = "font: cannot open " + face.file + ": " + TTF_GetError();
    return false;
  }
  if (face.synthetic_bold) TTF_SetFontStyle(c.font, TTF_STYLE_BOLD);
  c.opened = face;
  c.size = pixel_size;
  return true;
}

void log_choice(const FontFace& face) {
  if (face.file.empty()) {
    log("font: neither Droid Sans nor Noto Sans CJK TC is installed; texts are not drawn");
    return;
  }
  log("font: " + face.family + (face.synthetic_bold ? " emboldened (" : " bold (") + face.file +
      ", face " + std::to_string(face.index) + ")");
}

// A thread with what it hands over, waited for as the program ends if it is still running
// then.
template <class Result>
struct Beside {
  std::shared_future<Result> result;
  std::thread thread;
  ~Beside() {
    if (thread.joinable()) thread.join();
  }
};

// The search's answer and the thread that looks for it.
Beside<Search>& lookup() {
  static Beside<Search> l;
  return l;
}

// The thread that opens the face ahead of the first text, and its end.
Beside<void>& opener() {
  static Beside<void> o;
  return o;
}

// On the opener thread: the likely face for `forms` is opened into the cache while fontconfig
// is still starting (the face's tables, some milliseconds for a CJK collection, are read beside
// the rest of start-up). Where the guessed file is not installed, the face fontconfig answers is
// opened once it is known.
void open_ahead(HanForms forms) {
  FontFace face = guess_for(forms);
  struct stat info;
  if (face.file.empty() || stat(face.file.c_str(), &info) != 0) {
    face = lookup().result.get().face(forms);
    if (face.file.empty()) return;
  }
  constexpr int kFirstPixels = 20;  // the first text sets its own
  std::string ignored;              // the main thread opens the answer's face then, and says why
  if (!open_face(cache(), face, kFirstPixels, ignored)) return;
  // The first text measured in a face reads the tables its shaping needs, whatever its size:
  // they are read here rather than by the first text.
  int w = 0, h = 0;
  TTF_SizeUTF8(cache().font, "A", &w, &h);
}

// The forms the face is chosen for; from now on use_han_forms changes nothing.
HanForms choose_forms() {
  std::lock_guard lock(g_forms_mutex);
  g_face_chosen = true;
  return g_forms;
}

// Makes the face in the cache the one fontconfig answers for the chosen forms, which it waits
// for: the face there is kept when it is that one, and replaced when not. False when it was
// replaced (or closed, with no face to replace it).
bool take_answer(FontCache& c, int pixel_size) {
  const FontFace& face = app_font_face();
  if (c.font && same_face(c.opened, face)) return true;
  const bool had = c.font != nullptr;
  if (had) {
    TTF_CloseFont(c.font);
    c.font = nullptr;
  }
  std::string why;
  if (!face.file.empty() && !open_face(c, face, pixel_size, why)) log(why);
  return !had;
}

}  // namespace

void start_finding_font_face(std::optional<HanForms> likely) {
  static std::once_flag once;
  std::call_once(once, [likely] {
    // Made before the threads, so that it goes after them at exit: a thread still running
    // then is waited for first, the opener (which may wait for the search) before the search.
    cache();
    auto& l = lookup();
    auto searched = std::make_shared<std::promise<Search>>();
    l.result = searched->get_future().share();
    // Nothing more is asked of fontconfig once the faces are found: what it loaded (its
    // configuration and the list of installed faces) goes then, after the answer is handed
    // over, so that whoever waits for the face does not wait for that too.
    try {
      l.thread = start_beside([searched] {
        searched->set_value(search_face());
        FcFini();
      });
    } catch (const std::system_error&) {
      // No thread to be had: the face is searched here and now.
      searched->set_value(search_face());
      FcFini();
    }

    HanForms forms;
    {
      std::lock_guard lock(g_forms_mutex);
      forms = g_forms_set ? g_forms : likely.value_or(HanForms::Traditional);
    }
    auto& o = opener();
    auto opened = std::make_shared<std::promise<void>>();
    o.result = opened->get_future().share();
    try {
      o.thread = start_beside([opened, forms] {
        try {
          open_ahead(forms);
        } catch (...) {
          // Nothing is opened ahead: the main thread opens the answer's face.
        }
        // What SDL keeps for this thread (the text of an error, when the face did not open)
        // is freed only by SDL's own threads as they end.
        SDL_TLSCleanup();
        opened->set_value();
      });
    } catch (const std::system_error&) {
      opened->set_value();  // nothing ahead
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
  return lookup().result.get().face(forms);
}

const FontFace& app_font_face() {
  start_finding_font_face();
  static const FontFace face = [] {
    const HanForms forms = choose_forms();
    const Search& found = lookup().result.get();
    for (const std::string& note : found.notes) log(note);
    if (forms == HanForms::Simplified)
      for (const std::string& note : found.simplified_notes) log(note);
    log_choice(found.face(forms));
    return found.face(forms);
  }();
  return face;
}

TTF_Font* app_font(int pixel_size) {
  FontCache& c = cache();
  pixel_size = std::clamp(pixel_size, 1, kMaxFontPixels);
  // The cache is the opener thread's until it ends. When the face it opened is the likely one
  // for the chosen forms and fontconfig has not answered yet, the texts use it at once, and
  // settle_font_face confirms it later; otherwise the answer decides now.
  static bool taken = false;
  if (!taken) {
    start_finding_font_face();
    const HanForms forms = choose_forms();
    opener().result.wait();
    taken = true;
    const bool answered =
        lookup().result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    if (c.font && !answered && same_face(c.opened, guess_for(forms)))
      g_provisional = true;
    else
      take_answer(c, pixel_size);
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

bool settle_font_face(bool wait) {
  if (!g_provisional) return true;
  if (!wait && lookup().result.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    return true;
  g_provisional = false;
  FontCache& c = cache();
  if (take_answer(c, std::max(c.size, 1))) return true;
  ++g_generation;
  return false;
}

uint64_t font_generation() {
  return g_generation;
}

void set_likely_font_face(HanForms forms, const FontFace& face) {
  set_guess(forms) = face;
}

void set_font_open_observer(std::function<void(const FontFace&, bool opened)> observer) {
  open_observer() = std::move(observer);
}

}  // namespace engine::render
