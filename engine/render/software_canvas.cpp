#include "engine/render/software_canvas.hpp"

#include <SDL.h>
#include <sys/mman.h>

#include <algorithm>
#include <string>
#include <system_error>

#include "engine/core/log.hpp"
#include "engine/core/prefault.hpp"
#include "engine/core/threads.hpp"

namespace engine::render {

SoftwareCanvas::SoftwareCanvas(int pixel_w, int pixel_h) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  const int w = std::max(pixel_w, 1), h = std::max(pixel_h, 1);
  // The pixels are our own zeroed pages, mapped in on a thread beside this one while the app
  // starts. Left to SDL, the first writes of the first frame faulted them in a page at a time,
  // which was a good part of a headless run's time to that frame.
  const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  void* pixels = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pixels != MAP_FAILED) {
    surface_ =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) {
      pixels_ = pixels;
      pixel_bytes_ = bytes;
      try {
        if (bytes >= kPrefaultFrom)
          mapping_in_ = start_beside([pixels, bytes] { prefault(pixels, bytes); });
      } catch (const std::system_error&) {
        // No thread to be had: the pages come as the first frame writes them.
      }
    } else {
      ::munmap(pixels, bytes);
    }
  }
  if (!surface_) surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) {
    log("render: cannot make a " + std::to_string(w) + "x" + std::to_string(h) +
        " surface: " + SDL_GetError());
    return;
  }
  sdl_ = SDL_CreateSoftwareRenderer(surface_);
  if (!sdl_) {
    log(std::string("render: cannot make a software renderer: ") + SDL_GetError());
    return;
  }
  renderer_ = std::make_unique<Renderer>(sdl_);
}

SoftwareCanvas::~SoftwareCanvas() {
  if (mapping_in_.joinable()) mapping_in_.join();
  renderer_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (surface_) SDL_FreeSurface(surface_);
  if (pixels_) ::munmap(pixels_, pixel_bytes_);
}

int SoftwareCanvas::width() const {
  return surface_ ? surface_->w : 0;
}
int SoftwareCanvas::height() const {
  return surface_ ? surface_->h : 0;
}

void SoftwareCanvas::draw(const Group& stage, const Display& display, Color background) {
  if (mapping_in_.joinable()) mapping_in_.join();
  if (renderer_) renderer_->draw(stage, display, background);
}

Pixel SoftwareCanvas::at(int x, int y) const {
  // Outside the surface, or without one, the answer is a pixel of all zeros.
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {};
  const auto* row = reinterpret_cast<const uint32_t*>(
      static_cast<const uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch);
  const uint32_t v = row[x];
  return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
          static_cast<int>(v & 0xFF), static_cast<int>(v >> 24)};
}

bool SoftwareCanvas::save_png(const std::filesystem::path& png) const {
  return render::save_png(surface_, png);
}

}  // namespace engine::render
