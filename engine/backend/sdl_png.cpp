/*
 * Saves a surface as a PNG by writing to the asked path plus ".part", then renaming that file.
 * Either failure removes the partial file.
 */
#include "engine/backend/sdl_png.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <system_error>

#include "engine/core/log.hpp"

namespace engine {

bool save_png(SDL_Surface* surface, const std::filesystem::path& png) {
  if (!surface) return false;
  std::filesystem::path tmp = png;
  tmp += ".part";
  if (IMG_SavePNG(surface, tmp.c_str()) != 0) {
    log("screenshot: cannot write " + png.string() + ": " + IMG_GetError());
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, png, ec);
  if (ec) {
    // Logged before the clean-up, since remove() reuses ec and would overwrite the reason.
    log("screenshot: cannot write " + png.string() + ": " + ec.message());
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace engine
