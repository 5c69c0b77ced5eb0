#include "engine/render/font.hpp"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/files/files.hpp"

namespace engine::render {

namespace {

namespace fs = std::filesystem;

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

// What fontconfig answers (an empty `file` when neither face is installed), with what the log
// should say about it. The search runs on a thread of its own, which may still be running as
// the program ends: it leaves the logging to the thread that asks for the face.
struct Search {
  FontFace face;
  std::vector<std::string> notes;
};

Search search_face() {
  Search found;
  if (!FcInit()) {
    found.notes.push_back("font: fontconfig could not start");
    return found;
  }
  if (!match_family("Droid Sans:bold", "Droid Sans", found.face, found.notes) &&
      !match_family("Noto Sans CJK TC:bold", "Noto Sans CJK TC", found.face, found.notes))
    found.face = FontFace();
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

// fontconfig's start (its configuration files and caches) takes longer than everything else
// start-up does before its first frame, so the face it found is remembered in the user's
// cache folder, with the size and time of its file: the next start takes it from there. Once
// a day fontconfig checks the memory beside the first frames, and a different answer (a face
// installed or removed meanwhile) is remembered for the start after.
std::optional<fs::path> memory_file() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg != nullptr && xdg[0] == '/') return fs::path(xdg) / "lumbora" / "font-face";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return fs::path(home) / ".cache" / "lumbora" / "font-face";
  return std::nullopt;
}

// "size mtime" of the face's file, or "" when it cannot be looked at.
std::string stamp(const std::string& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  return std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
         std::to_string(info.st_mtim.tv_nsec);
}

// How long a remembered face goes unchecked: fonts are seldom installed, and fontconfig's
// check costs its start (and a megabyte) again.
constexpr auto kCheckEvery = std::chrono::hours(24);

struct Memory {
  FontFace face;
  bool due_for_check = true;
};

std::optional<Memory> remembered() {
  const auto where = memory_file();
  if (!where) return std::nullopt;
  const auto bytes = read_file(*where, 64 * 1024);
  if (!bytes) return std::nullopt;
  std::istringstream in(*bytes);
  FontFace face;
  std::string index, bold, when;
  if (!std::getline(in, face.file) || !std::getline(in, index) || !std::getline(in, face.family) ||
      !std::getline(in, bold) || !std::getline(in, when))
    return std::nullopt;
  auto [end, ec] = std::from_chars(index.data(), index.data() + index.size(), face.index);
  if (ec != std::errc() || end != index.data() + index.size() || face.file.empty() ||
      (bold != "0" && bold != "1") || when.empty() || when != stamp(face.file))
    return std::nullopt;
  face.synthetic_bold = bold == "1";
  Memory memory{face};
  std::error_code error;
  const auto written = fs::last_write_time(*where, error);
  const auto now = fs::file_time_type::clock::now();
  if (!error) memory.due_for_check = written > now || now - written > kCheckEvery;
  return memory;
}

// The memory was checked and still holds: it goes unchecked for another while.
void confirm() {
  std::error_code error;
  if (const auto where = memory_file())
    fs::last_write_time(*where, fs::file_time_type::clock::now(), error);
}

void remember(const FontFace& face) {
  const auto where = memory_file();
  const std::string when = face.file.empty() ? std::string() : stamp(face.file);
  if (!where || when.empty() || !ensure_private_dir(where->parent_path())) return;
  (void)replace_file_atomically(*where, face.file + "\n" + std::to_string(face.index) + "\n" +
                                            face.family + "\n" + (face.synthetic_bold ? "1" : "0") +
                                            "\n" + when + "\n");
}

// One face opened once and set to each size as it is asked for: the font file (tens of
// megabytes for a CJK face) is read and parsed once, not once per size. Setting a size
// renders exactly as opening the face at that size would.
struct FontCache {
  TTF_Font* font = nullptr;
  int size = 0;
  bool ttf_ready = false;
  bool failed = false;
  ~FontCache() {
    if (font) TTF_CloseFont(font);
    if (ttf_ready) TTF_Quit();
  }
};

FontCache& cache() {
  static FontCache c;
  return c;
}

std::shared_future<Search>& lookup() {
  static std::shared_future<Search> found;
  return found;
}

// fontconfig's search, or its second opinion on a remembered face; waited for as the program
// ends.
std::future<void>& check() {
  static std::future<void> checking;
  return checking;
}

}  // namespace

void start_finding_font_face() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (std::optional<Memory> known = remembered()) {
      std::promise<Search> ready;
      ready.set_value({known->face, {}});
      lookup() = ready.get_future().share();
      if (!known->due_for_check) return;
      try {
        check() = std::async(std::launch::async, [known = known->face] {
          const FontFace now = search_face().face;
          if (now != known)
            remember(now);
          else
            confirm();
        });
      } catch (const std::system_error&) {
        // No thread to be had: the memory goes unchecked this time.
      }
      return;
    }
    // The face is handed over first; remembering it (a file written and flushed) follows.
    auto searched = std::make_shared<std::promise<Search>>();
    lookup() = searched->get_future().share();
    auto search = [searched] {
      Search found = search_face();
      searched->set_value(found);
      remember(found.face);
    };
    try {
      check() = std::async(std::launch::async, search);
    } catch (const std::system_error&) {
      search();  // no thread to be had: searched here and now
    }
  });
}

const FontFace& app_font_face() {
  start_finding_font_face();
  static const FontFace face = [] {
    const Search& found = lookup().get();
    for (const std::string& note : found.notes) log(note);
    log_choice(found.face);
    return found.face;
  }();
  return face;
}

TTF_Font* app_font(int pixel_size) {
  FontCache& c = cache();
  pixel_size = std::clamp(pixel_size, 1, kMaxFontPixels);
  if (c.font) {
    if (c.size != pixel_size) {
      if (TTF_SetFontSize(c.font, pixel_size) != 0) {
        log("font: cannot set size " + std::to_string(pixel_size) + ": " + TTF_GetError());
        return nullptr;
      }
      c.size = pixel_size;
    }
    return c.font;
  }
  if (c.failed) return nullptr;
  const FontFace& face = app_font_face();
  if (face.file.empty()) {
    c.failed = true;
    return nullptr;
  }
  if (!c.ttf_ready) {
    if (TTF_Init() != 0) {
      log(std::string("font: SDL_ttf could not start: ") + TTF_GetError());
      c.failed = true;
      return nullptr;
    }
    c.ttf_ready = true;
  }
  c.font = TTF_OpenFontIndex(face.file.c_str(), pixel_size, face.index);
  if (!c.font) {
    log("font: cannot open " + face.file + ": " + TTF_GetError());
    c.failed = true;
    return nullptr;
  }
  if (face.synthetic_bold) TTF_SetFontStyle(c.font, TTF_STYLE_BOLD);
  c.size = pixel_size;
  return c.font;
}

}  // namespace engine::render
