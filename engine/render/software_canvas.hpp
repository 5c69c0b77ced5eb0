#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/core/geometry.hpp"
#include "engine/render/png.hpp"
#include "engine/render/renderer.hpp"

struct SDL_Surface;

namespace engine::render {

// A screen in memory: a surface of a pixel size drawn by SDL's software renderer. The
// headless backend draws into one; tests read its pixels.
class SoftwareCanvas {
 public:
  SoftwareCanvas(int pixel_w, int pixel_h);
  ~SoftwareCanvas();
  SoftwareCanvas(const SoftwareCanvas&) = delete;
  SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

  bool ok() const { return renderer_ != nullptr; }  // false (and logged) when SDL refused
  int width() const;
  int height() const;

  void draw(const Group& stage, const Display& display, Color background);
  Renderer& renderer() { return *renderer_; }
  Pixel at(int x, int y) const;
  bool save_png(const std::filesystem::path& png) const;

 private:
  SDL_Surface* surface_ = nullptr;
  void* pixels_ = nullptr;  // the surface's pixels where they are ours (mapped), else SDL's
  size_t pixel_bytes_ = 0;
  std::thread mapping_in_;  // maps in the pixels' pages; joined before the first draw
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
};

}  // namespace engine::render
