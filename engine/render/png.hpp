#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

struct SDL_Surface;

namespace engine::render {

struct Pixel {
  int r = 0, g = 0, b = 0, a = 0;
  int sum() const { return r + g + b; }
};

// An image read back into memory, as 0xAARRGGBB words.
struct PixelImage {
  int w = 0, h = 0;
  std::vector<uint32_t> argb;
  Pixel at(int x, int y) const;
};

// Writes a surface as a PNG, through a temporary file renamed into place, so that a failed
// write never leaves a half file under the asked name. Logs why when it fails.
bool save_png(SDL_Surface* surface, const std::filesystem::path& png);

// Reads a raster image file (never SVG); nothing when it cannot be read.
std::optional<PixelImage> load_pixels(const std::filesystem::path& file);

// The pixels of a surface, copied.
PixelImage surface_pixels(SDL_Surface* surface);

}  // namespace engine::render
