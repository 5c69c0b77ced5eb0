/*
 * Picks a face for a text and hands out an SDL_ttf font set to a pixel size. face_for answers with
 * a FaceId, an index into faces_, and font and face take that id. They all go through open, which
 * opens a slot at its first use and remembers the outcome. Slot 0 is there from construction;
 * face_for appends a slot when it finds a system face, and none is removed, so an id stays valid.
 * The run's shared instance is built from two globals at the first call of fonts.
 */
#include "engine/render/font.hpp"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/core/log.hpp"
#include "engine/render/font_file.hpp"
#include "engine/render/system_face.hpp"
#include "engine/render/utf8.hpp"

namespace engine::render {

namespace {

// What a face standing in for the app's own must have: Chinese of either forms besides Latin.
constexpr char32_t kStandInNeeds[] = {U'熱', U'號', U'号', U'热', U'A'};

std::string code_points(std::u32string_view chars) {
  std::string out;
  for (char32_t c : chars) {
    char hex[16];
    // At least four hex digits, with a space before all but the first: 熱 and A give "U+71B1
    // U+0041". The longest result, eight digits, still fits the buffer.
    std::snprintf(hex, sizeof hex, "%sU+%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
    out += hex;
  }
  return out;
}

std::string describe(const FontFace& face) {
  return face.family + (face.synthetic_bold ? " emboldened (" : " bold (") + face.file + ", face " +
         std::to_string(face.index) + ")";
}

// The text's characters, each once, in the order they first come; line breaks are not drawn.
std::u32string characters_of(std::string_view utf8) {
  std::u32string chars;
  for (size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    i += utf8_next(utf8, i, c);
    if (c != U'\n' && chars.find(c) == std::u32string::npos) chars.push_back(c);
  }
  return chars;
}

// Each byte of a multi-byte UTF-8 sequence has its high bit set, so one test a byte is enough.
// True for an empty text.
bool ascii(std::string_view utf8) {
  return std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; });
}

std::filesystem::path g_app_file;
HanForms g_forms = HanForms::Traditional;
bool g_made = false;

}  // namespace

struct Fonts::Open {
  FontFace face;
  TTF_Font* font = nullptr;
  int size = 0;
  // Set at the first attempt whatever comes of it: tried with a null font means the face failed,
  // and open does not try again.
  bool tried = false;
};

Fonts::Fonts(std::filesystem::path app_face, HanForms forms)
    : app_file_(std::move(app_face)), forms_(forms) {
  if (TTF_Init() == 0)
    ttf_ready_ = true;
  else
    log(std::string("font: SDL_ttf could not start: ") + TTF_GetError());
  // The app's slot is pushed unopened, so kAppFace is a valid index before any file is touched.
  faces_.push_back(std::make_unique<Open>());
}

Fonts::~Fonts() {
  // The fonts must be closed while SDL_ttf is still running, so before TTF_Quit.
  for (auto& f : faces_)
    if (f->font) TTF_CloseFont(f->font);
  if (ttf_ready_) TTF_Quit();
}

Fonts::Open* Fonts::open(FaceId id) {
  if (id >= faces_.size()) return nullptr;
  Open& f = *faces_[id];
  if (f.tried) return f.font ? &f : nullptr;
  f.tried = true;
  if (!ttf_ready_) return nullptr;
  constexpr int kFirstPixels = 20;  // the first text sets its own
  auto open_file = [&f](const FontFace& face) {
    SDL_RWops* file = open_font_file(face.file);
    // The 1 hands the stream to SDL_ttf, which closes it with the font, or at once if opening
    // fails.
    f.font = file ? TTF_OpenFontIndexRW(file, 1, kFirstPixels, face.index) : nullptr;
    if (!f.font) return false;
    if (face.synthetic_bold) TTF_SetFontStyle(f.font, TTF_STYLE_BOLD);
    f.face = face;
    f.size = kFirstPixels;
    return true;
  };
  if (id != kAppFace) {
    // A system face, found for a text: its description was set when it was found.
    const FontFace face = f.face;
    // Emptied first, because open_file fills it in again only on success: after a failure face()
    // then reports an empty file.
    f.face = FontFace();
    if (!open_file(face)) log("font: cannot open " + face.file + ": " + TTF_GetError());
    return f.font ? &f : nullptr;
  }
  std::string why;
  if (!app_file_.empty()) {
    FontFace own{app_file_.string(), 0, "", false};
    if (open_file(own)) {
      const char* family = TTF_FontFaceFamilyName(f.font);
      f.face.family = family ? family : "?";
      log("font: " + describe(f.face) + ", the app's own");
      return &f;
    }
    why = "font: cannot open the app's face " + own.file + " (" + TTF_GetError() + ")";
  } else {
    why = "font: the app has no face of its own";
  }
  ++searches_;
  std::string none;
  const std::optional<FontFace> stand_in =
      find_system_face(forms_, std::u32string_view(kStandInNeeds, std::size(kStandInNeeds)), none);
  if (stand_in && open_file(*stand_in)) {
    log(why + "; the system's " + describe(*stand_in) + " in its place");
    return &f;
  }
  log(why + "; no installed face has Latin and Chinese (" + (stand_in ? TTF_GetError() : none) +
      "): texts are not drawn");
  return nullptr;
}

// With no characters to check, true for any face that opens.
bool Fonts::covers(FaceId id, const std::u32string& chars) {
  Open* f = open(id);
  if (!f) return false;
  return std::all_of(chars.begin(), chars.end(), [f](char32_t c) {
    return TTF_GlyphIsProvided32(f->font, static_cast<Uint32>(c)) != 0;
  });
}

std::u32string Fonts::missing(FaceId id, std::string_view utf8) {
  std::u32string lacking;
  Open* f = open(id);
  for (char32_t c : characters_of(utf8))
    if (!f || !TTF_GlyphIsProvided32(f->font, static_cast<Uint32>(c))) lacking.push_back(c);
  return lacking;
}

FaceId Fonts::face_for(std::string_view utf8) {
  // ASCII text takes the app's face without a look at its glyphs, which spares the common case the
  // checks below.
  if (ascii(utf8) && open(kAppFace)) return kAppFace;
  std::u32string chars = characters_of(utf8);
  // What no face has is drawn as a box whatever the face: it decides nothing.
  std::erase_if(chars, [this](char32_t c) { return nowhere_.find(c) != std::u32string::npos; });
  // Faces are tried in the order they were added, so the app's own wins whenever it suffices.
  for (FaceId id = 0; id < faces_.size(); ++id)
    if (covers(id, chars)) return id;
  if (!open(kAppFace)) return kAppFace;

  // A face of the system that has them all, found now. When none has them all, each
  // character the app's face lacks is looked for alone: those that no face has are boxes,
  // and the rest decide.
  auto find = [this](std::u32string_view needed) {
    ++searches_;
    std::string why;
    return find_system_face(forms_, needed, why);
  };
  std::optional<FontFace> found = find(chars);
  // Say the app's face lacks 熱 and X, and no face has X. The search for A, 熱 and X fails; 熱 alone
  // is found, X alone is not. X joins nowhere_, and A with 熱 is tried on the open faces, then
  // searched for: four searches in all, and later texts with X skip its part.
  if (!found) {
    std::u32string nowhere;
    for (char32_t c : missing(kAppFace, utf8)) {
      if (nowhere_.find(c) != std::u32string::npos) continue;
      if (!find(std::u32string_view(&c, 1))) nowhere.push_back(c);
    }
    if (!nowhere.empty())
      log("font: no installed face has " + code_points(nowhere) +
          "; drawn as the missing-glyph box");
    nowhere_ += nowhere;
    std::erase_if(chars, [&](char32_t c) { return nowhere.find(c) != std::u32string::npos; });
    for (FaceId id = 0; id < faces_.size(); ++id)
      if (covers(id, chars)) return id;
    // Asked again only if the set has shrunk; the same characters would get the same answer.
    if (!nowhere.empty()) found = find(chars);
  }
  if (!found) {
    if (!chars.empty())
      log("font: no installed face has all of " + code_points(missing(kAppFace, utf8)) +
          " together; drawn in the app's face");
    return kAppFace;
  }
  auto face = std::make_unique<Open>();
  face->face = *found;
  // Pushed before it is opened, since open looks the slot up by id and takes the file from the
  // description in it.
  faces_.push_back(std::move(face));
  const FaceId id = static_cast<FaceId>(faces_.size() - 1);
  if (!open(id)) return kAppFace;
  log("font: " + code_points(missing(kAppFace, utf8)) + " not in the app's face; drawn in " +
      describe(faces_[id]->face));
  return id;
}

TTF_Font* Fonts::font(FaceId id, int pixel_size) {
  Open* f = open(id);
  if (!f) return nullptr;
  pixel_size = std::clamp(pixel_size, 1, kMaxFontPixels);
  // All users of a face share one TTF_Font, so its size is changed only when it differs from the
  // one last set.
  if (f->size != pixel_size) {
    if (TTF_SetFontSize(f->font, pixel_size) != 0) {
      log("font: cannot set size " + std::to_string(pixel_size) + ": " + TTF_GetError());
      return nullptr;
    }
    f->size = pixel_size;
  }
  return f->font;
}

const FontFace& Fonts::face(FaceId id) {
  static const FontFace none;
  Open* f = open(id);
  return f ? f->face : none;
}

Fonts& fonts() {
  static Fonts run_faces(g_app_file, g_forms);
  // From here on use_app_face refuses, as the instance has already copied both globals.
  g_made = true;
  return run_faces;
}

bool use_app_face(std::filesystem::path file, HanForms forms) {
  if (g_made) return false;
  g_app_file = std::move(file);
  g_forms = forms;
  return true;
}

}  // namespace engine::render
