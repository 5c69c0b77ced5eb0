/*
 * Finds an installed font face that covers a given set of characters, calling fontconfig through
 * function pointers looked up at run time. A search first gets the table of pointers, which is
 * filled once and shared by later searches, then starts fontconfig, walks its ranked list of faces
 * and stops it again. The first face that has every needed character and names its file wins. The
 * objects made for a search are held by smart pointers local to it, so they are released before
 * fontconfig stops.
 */
#include "engine/render/system_face.hpp"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <memory>

namespace engine::render {

namespace {

// fontconfig's functions as the search uses them. The library is loaded for the first search:
// a run whose texts its own face draws never loads it.
#define LUMBORA_FONTCONFIG_FUNCTIONS(X)                                                         \
  X(FcInit)                                                                                     \
  X(FcFini)                                                                                     \
  X(FcNameParse) X(FcConfigSubstitute) X(FcDefaultSubstitute) X(FcFontSort) X(FcFontSetDestroy) \
      X(FcPatternDestroy) X(FcPatternAddCharSet) X(FcPatternGetCharSet) X(FcPatternGetString)   \
          X(FcPatternGetInteger) X(FcCharSetCreate) X(FcCharSetAddChar) X(FcCharSetHasChar)     \
              X(FcCharSetDestroy)

// The list above is expanded twice, here into one pointer for each function and below into its
// lookup, so a name added to the list gets both.
struct Fontconfig {
#define LUMBORA_DECLARE(name) decltype(&::name) name = nullptr;
  LUMBORA_FONTCONFIG_FUNCTIONS(LUMBORA_DECLARE)
#undef LUMBORA_DECLARE
};

// Loaded once, never closed; null when it cannot be (with the reason).
const Fontconfig* fontconfig(std::string& why) {
  static std::string error;
  // The loader runs once, even when it fails: later calls do not try again and report the same
  // stored error.
  static const std::unique_ptr<Fontconfig> loaded = []() -> std::unique_ptr<Fontconfig> {
    void* handle = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      // dlerror may return null, and a null pointer must not be added to a string.
      const char* reason = dlerror();
      error = std::string("cannot load libfontconfig.so.1") + (reason ? ": " : "") +
              (reason ? reason : "");
      return nullptr;
    }
    auto fc = std::make_unique<Fontconfig>();
#define LUMBORA_FIND(name)                                              \
  fc->name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
  if (!fc->name) {                                                      \
    error = "libfontconfig.so.1 has no " #name;                         \
    return nullptr;                                                     \
  }
    // The return inside the macro leaves the lambda, so a library that lacks even one function
    // counts as not loaded.
    LUMBORA_FONTCONFIG_FUNCTIONS(LUMBORA_FIND)
#undef LUMBORA_FIND
    return fc;
  }();
  if (!loaded) why = error;
  return loaded.get();
}

// Checks coverage character by character, since a high rank does not promise that a face has them
// all. A face that lists no character set is refused.
bool has_all(const Fontconfig& fc, FcPattern* font, std::u32string_view needed) {
  FcCharSet* chars = nullptr;
  if (fc.FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) return false;
  for (char32_t c : needed)
    if (!fc.FcCharSetHasChar(chars, c)) return false;
  return true;
}

std::optional<FontFace> search(const Fontconfig& fc, HanForms forms, std::u32string_view needed) {
  // The deleters are declared before the pointers that use them and hold a reference to the table,
  // which lives until the program ends.
  const auto destroy_pattern = [&fc](FcPattern* p) { fc.FcPatternDestroy(p); };
  const auto destroy_chars = [&fc](FcCharSet* c) { fc.FcCharSetDestroy(c); };
  const auto destroy_set = [&fc](FcFontSet* s) { fc.FcFontSetDestroy(s); };
  const bool simplified = forms == HanForms::Simplified;
  std::unique_ptr<FcPattern, decltype(destroy_pattern)> pattern(
      fc.FcNameParse(reinterpret_cast<const FcChar8*>(
          simplified ? "Noto Sans CJK SC:bold:lang=zh-cn" : "Noto Sans CJK TC:bold:lang=zh-tw")),
      destroy_pattern);
  std::unique_ptr<FcCharSet, decltype(destroy_chars)> chars(fc.FcCharSetCreate(), destroy_chars);
  if (!pattern || !chars) return std::nullopt;
  for (char32_t c : needed) fc.FcCharSetAddChar(chars.get(), c);
  fc.FcPatternAddCharSet(pattern.get(), FC_CHARSET, chars.get());
  // Both substitutions must come before the sort: they add the configuration's rules and then the
  // defaults that matching relies on.
  fc.FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  fc.FcDefaultSubstitute(pattern.get());
  // Every face, nearest first: fontconfig ranks a face that has the characters above the
  // family asked for, then that family above the others.
  FcResult result = FcResultNoMatch;
  // FcFalse keeps the list untrimmed. Trimming drops a face that adds no character to those before
  // it: if one face had A and the next B, a third with both would be lost.
  std::unique_ptr<FcFontSet, decltype(destroy_set)> sorted(
      fc.FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result), destroy_set);
  if (!sorted) return std::nullopt;
  for (int i = 0; i < sorted->nfont; ++i) {
    FcPattern* font = sorted->fonts[i];
    FcChar8* file = nullptr;
    if (!has_all(fc, font, needed) ||
        fc.FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
      continue;
    FontFace face;
    face.file = reinterpret_cast<const char*>(file);
    // These values stand when the face does not state its own, so a face of unknown weight is
    // taken as bold and is not thickened again.
    int index = 0, weight = FC_WEIGHT_BOLD;
    fc.FcPatternGetInteger(font, FC_INDEX, 0, &index);
    fc.FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    face.index = index;
    FcChar8* family = nullptr;
    if (fc.FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch)
      face.family = reinterpret_cast<const char*>(family);
    face.synthetic_bold = weight < FC_WEIGHT_DEMIBOLD;
    return face;
  }
  return std::nullopt;
}

}  // namespace

std::optional<FontFace> find_system_face(HanForms forms, std::u32string_view needed,
                                         std::string& why) {
  const Fontconfig* fc = fontconfig(why);
  if (!fc) return std::nullopt;
  if (!fc->FcInit()) {
    why = "fontconfig could not start";
    return std::nullopt;
  }
  // The search has let go of its pattern, character set and font list by the time it returns, as
  // FcFini below requires.
  std::optional<FontFace> face = search(*fc, forms, needed);
  if (!face) why = "no installed face has them";
  // What fontconfig loaded (its configuration, the list of installed faces) goes with it.
  fc->FcFini();
  return face;
}

}  // namespace engine::render
