/*
 * Finds the bounding box of a picture's pixels with non-zero alpha and gives it as fractions of
 * the picture's size, through a closure that remembers its answers.
 */
#include "tests/support/image_ink.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <map>
#include <memory>

namespace testing_support {

std::function<std::optional<InkFraction>(const std::string&)> image_ink(
    const std::filesystem::path& resources) {
  // Shared, so copies of the returned function fill one cache.
  auto known = std::make_shared<std::map<std::string, std::optional<InkFraction>>>();
  return [known, resources](const std::string& image) {
    // The empty entry goes in first, so a failed load is remembered and not tried again.
    auto [at, fresh] = known->try_emplace(image);
    if (!fresh) return at->second;
    SDL_Surface* loaded = IMG_Load((resources / image).c_str());
    if (!loaded) return at->second;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return at->second;
    int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
    for (int y = 0; y < rgba->h; ++y) {
      const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
      for (int x = 0; x < rgba->w; ++x) {
        if (row[4 * x + 3] == 0) continue;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    }
    if (x1 >= 0) {
      const double w = rgba->w, h = rgba->h;
      // The last painted pixel counts whole, hence + 1: columns 2 to 7 of 10 give 0.2 to 0.8.
      at->second = InkFraction{x0 / w, y0 / h, (x1 + 1) / w, (y1 + 1) / h};
    }
    SDL_FreeSurface(rgba);
    return at->second;
  };
}

}  // namespace testing_support
