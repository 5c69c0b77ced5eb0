#include <SDL.h>
#include <SDL_image.h>

#include "engine/backend/backend.hpp"
#include "engine/backend/sdl_png.hpp"
#include "engine/core/log.hpp"
#include "engine/device/device.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

namespace {

// Draws into a software surface of the device's pixel size; nothing is shown.
class HeadlessBackend : public Backend {
 public:
  HeadlessBackend(SDL_Surface* surface, SDL_Renderer* sdl)
      : surface_(surface), sdl_(sdl), renderer_(std::make_unique<render::Renderer>(sdl)) {}
  ~HeadlessBackend() override {
    renderer_.reset();
    SDL_DestroyRenderer(sdl_);
    SDL_FreeSurface(surface_);
  }

  bool headless() const override { return true; }
  void pump_events(Runtime&) override {}

  void present(const Group& stage, const Display& display, Color background) override {
    renderer_->draw(stage, display, background);
  }

  bool screenshot(const Group& stage, const Display& display, Color background,
                  const std::filesystem::path& png) override {
    renderer_->draw(stage, display, background);
    return save_png(surface_, png);
  }

 private:
  SDL_Surface* surface_;
  SDL_Renderer* sdl_;
  std::unique_ptr<render::Renderer> renderer_;
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend(const Display& display) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  const int w = std::max(display.pixel_w(), 1), h = std::max(display.pixel_h(), 1);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    log(std::string("headless: cannot make a ") + std::to_string(w) + "x" + std::to_string(h) +
        " surface: " + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  if (!sdl) {
    log(std::string("headless: cannot make a software renderer: ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::make_unique<HeadlessBackend>(surface, sdl);
}

}  // namespace engine
