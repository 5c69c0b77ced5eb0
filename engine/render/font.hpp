#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct _TTF_Font;

namespace engine::render {

// A font file's face.
struct FontFace {
  std::string file;
  int index = 0;
  std::string family;
  bool synthetic_bold = false;  // only a regular weight is installed: SDL_ttf emboldens it
  bool operator==(const FontFace&) const = default;
};

// Which forms Chinese characters take. Many code points are drawn differently in Taiwan and
// in mainland China (最, 新, 過, 退 ...), so the faces follow the language of the texts.
enum class HanForms { Traditional, Simplified };

// Which of a Fonts' faces a text is drawn in: 0 is the app's own face.
using FaceId = uint32_t;
inline constexpr FaceId kAppFace = 0;

constexpr int kMaxFontPixels = 1000;

// The faces texts are drawn in. The app's own face is opened from its file, without asking the
// system. A text with a character that face lacks (odd feed data) is drawn whole in a face of
// the system that has every character of it: fontconfig is asked when such a text first comes,
// and only then. Without a face of its own (none given, or its file will not open) the app
// takes the system's bold Noto Sans CJK face for its forms in its place. Each face is opened
// once and set to each pixel size as it is asked for. Main thread only.
class Fonts {
 public:
  Fonts(std::filesystem::path app_face, HanForms forms);
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // The first face that has every character of `utf8`, looking for one among the system's
  // faces when none opened so far has them all. The app's face when no face has them (its
  // missing-glyph box stands for what it lacks; logged once a character).
  FaceId face_for(std::string_view utf8);
  // The face set to a pixel size (1..1000); null without a usable face. The size holds until
  // the next call for that face.
  _TTF_Font* font(FaceId face, int pixel_size);
  // What a face is; an empty `file` when it could not be opened.
  const FontFace& face(FaceId face);
  // The characters of `utf8` that the face has no glyph for.
  std::u32string missing(FaceId face, std::string_view utf8);
  // How often fontconfig has been asked for a face.
  int searches() const { return searches_; }

 private:
  struct Open;
  Open* open(FaceId face);
  bool covers(FaceId face, const std::u32string& chars);

  std::filesystem::path app_file_;
  HanForms forms_;
  std::vector<std::unique_ptr<Open>> faces_;
  std::u32string nowhere_;  // characters no installed face has
  int searches_ = 0;
  bool ttf_ready_ = false;
};

// The faces of this run, which the measures of texts and the renderer use, made at the first
// text measured or drawn.
Fonts& fonts();

// Sets the run's own face: a font file, and the forms its Chinese takes (the system's faces a
// text falls back to are asked for the same forms). Called before any text is measured or
// drawn; false (and nothing changes) once the run's faces are made. Without a call, the run
// takes the system's face for Traditional forms.
[[nodiscard]] bool use_app_face(std::filesystem::path file, HanForms forms);

}  // namespace engine::render
