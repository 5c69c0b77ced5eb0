/*
 * Moves pixels between SDL surfaces, PNG files and plain arrays of words. A load decodes the file
 * into a surface, copies it out through one ARGB8888 conversion and frees it, so the result holds
 * no SDL memory. A surface passed in stays the caller's to free.
 */
#include "engine/render/png.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <system_error>

#include "engine/core/log.hpp"

namespace engine::render {

Pixel PixelImage::at(int x, int y) const {
  const uint32_t v =
      argb.at(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x));
  return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
          static_cast<int>(v & 0xFF), static_cast<int>(v >> 24)};
}

bool save_png(SDL_Surface* surface, const std::filesystem::path& png) {
  if (!surface) return false;
  std::filesystem::path tmp = png;
  tmp += ".part";
  std::error_code ec;
  if (IMG_SavePNG(surface, tmp.c_str()) != 0) {
    log("screenshot: cannot write " + png.string() + ": " + IMG_GetError());
    std::filesystem::remove(tmp, ec);
    return false;
  }
  std::filesystem::rename(tmp, png, ec);
  if (ec) {
    log("screenshot: cannot write " + png.string() + ": " + ec.message());
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

PixelImage surface_pixels(SDL_Surface* surface) {
  PixelImage img;
  // Converting first gives one word layout whatever the source format. On failure the image comes
  // back empty, which load_pixels reports as unreadable.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!s) return img;
  img.w = s->w;
  img.h = s->h;
  img.argb.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
  // Rows are copied one at a time because the pitch, in bytes, may be more than 4·w.
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                        static_cast<ptrdiff_t>(y) * s->pitch);
    std::copy(row, row + s->w, img.argb.begin() + static_cast<ptrdiff_t>(y) * s->w);
  }
  SDL_FreeSurface(s);
  return img;
}

std::optional<PixelImage> load_pixels(const std::filesystem::path& file) {
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) return std::nullopt;
  // The probe puts the stream back where it was, so the load below still starts at the first byte;
  // its 1 closes rw even on failure.
  if (IMG_isSVG(rw)) {
    SDL_RWclose(rw);
    return std::nullopt;
  }
  SDL_Surface* s = IMG_Load_RW(rw, 1);
  if (!s) return std::nullopt;
  PixelImage img = surface_pixels(s);
  SDL_FreeSurface(s);
  if (img.argb.empty()) return std::nullopt;
  return img;
}

}  // namespace engine::render
