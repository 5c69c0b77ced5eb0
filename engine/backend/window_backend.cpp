#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/backend.hpp"
#include "engine/core/log.hpp"
#include "engine/device/device.hpp"
#include "engine/render/png.hpp"
#include "engine/render/renderer.hpp"
#include "engine/runtime.hpp"

namespace engine {

namespace {

// Content units one notch of the mouse wheel scrolls.
constexpr float kWheelUnitsPerNotch = 40;

std::string sdl_error() {
  return SDL_GetError();
}

// A desktop window showing the device's pixels, scaled to fit the window and centred.
// Frames are drawn into a texture of the device's size, which is then shown zoomed.
class WindowBackend : public Backend {
 public:
  WindowBackend(const Display& display, std::filesystem::path resources, SDL_Window* window,
                SDL_Renderer* sdl, SDL_Texture* target)
      : display_(display),
        resources_(std::move(resources)),
        window_(window),
        sdl_(sdl),
        target_(target) {
    start_renderer();
  }

  ~WindowBackend() override {
    renderer_.reset();
    SDL_DestroyTexture(target_);
    SDL_DestroyRenderer(sdl_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  bool headless() const override { return false; }

  void pump_events(Runtime& rt) override {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) handle(rt, ev);
  }

  void present(const Group& stage, const Display& display, Color background) override {
    draw_frame(stage, display, background);
    show();
  }

  bool screenshot(const Group& stage, const Display& display, Color background,
                  const std::filesystem::path& png) override {
    draw_frame(stage, display, background);
    const int w = display.pixel_w(), h = display.pixel_h();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = false;
    if (s) {
      SDL_SetRenderTarget(sdl_, target_);
      if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0) {
        ok = render::save_png(s, png);
      } else {
        log("screenshot: cannot read the window's pixels: " + sdl_error());
      }
      SDL_SetRenderTarget(sdl_, nullptr);
      SDL_FreeSurface(s);
    }
    show();
    return ok;
  }

 private:
  void draw_frame(const Group& stage, const Display& display, Color background) {
    SDL_SetRenderTarget(sdl_, target_);
    renderer_->draw(stage, display, background);
    SDL_SetRenderTarget(sdl_, nullptr);
  }

  // Where the device's pixels sit in the window's output, letterboxed.
  SDL_FRect device_rect() const {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(sdl_, &ow, &oh);
    const float pw = static_cast<float>(display_.pixel_w()),
                ph = static_cast<float>(display_.pixel_h());
    const float zoom = std::min(ow / pw, oh / ph);
    const float w = std::round(pw * zoom), h = std::round(ph * zoom);
    return {std::round((ow - w) / 2), std::round((oh - h) / 2), w, h};
  }

  void show() {
    SDL_SetRenderDrawColor(sdl_, 24, 24, 24, 255);
    SDL_RenderClear(sdl_);
    const SDL_FRect dst = device_rect();
    SDL_RenderCopyF(sdl_, target_, nullptr, &dst);
    SDL_RenderPresent(sdl_);
  }

  // A point in window coordinates, in content units.
  Point to_content(float wx, float wy) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(sdl_, &ow, &oh);
    const float ox = wx * static_cast<float>(ow) / static_cast<float>(std::max(ww, 1));
    const float oy = wy * static_cast<float>(oh) / static_cast<float>(std::max(wh, 1));
    const SDL_FRect r = device_rect();
    const float px = (ox - r.x) * static_cast<float>(display_.pixel_w()) / std::max(r.w, 1.0f);
    const float py = (oy - r.y) * static_cast<float>(display_.pixel_h()) / std::max(r.h, 1.0f);
    const float ppu = display_.pixels_per_unit();
    return {px / ppu - display_.ox(), py / ppu - display_.oy()};
  }

  void handle(Runtime& rt, const SDL_Event& ev) {
    switch (ev.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:  // a phone's system ending the app
        // A phone may send both: the app hears of its exit once.
        if (!rt.quitting()) rt.events().dispatch_exit();
        rt.quit();
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (ev.button.button == SDL_BUTTON_LEFT && !pressed_) {
          pressed_ = true;
          rt.input().touch(TouchPhase::Began, to_content(ev.button.x, ev.button.y));
        }
        break;
      case SDL_MOUSEMOTION:
        if (pressed_) rt.input().touch(TouchPhase::Moved, to_content(ev.motion.x, ev.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (ev.button.button == SDL_BUTTON_LEFT && pressed_) {
          pressed_ = false;
          rt.input().touch(TouchPhase::Ended, to_content(ev.button.x, ev.button.y));
        }
        break;
      case SDL_MOUSEWHEEL: {
        float notches = ev.wheel.preciseY;
        if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        // Wheel turned towards the user (y < 0) shows what is further down.
        if (notches != 0) {
          rt.input().wheel(
              to_content(static_cast<float>(ev.wheel.mouseX), static_cast<float>(ev.wheel.mouseY)),
              -notches * kWheelUnitsPerNotch);
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = ev.type == SDL_KEYDOWN;
        const SDL_Keycode key = ev.key.keysym.sym;
        if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
          if (!ev.key.repeat) rt.events().dispatch_key(KeyEvent{"back", down});
        } else if (key == SDLK_F5 && down && !ev.key.repeat) {
          rt.events().dispatch_shake();
        }
        break;
      }
      case SDL_RENDER_DEVICE_RESET:
        // Every texture is gone with the device: start the caches and the frame anew.
        start_renderer();
        SDL_DestroyTexture(target_);
        target_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    display_.pixel_w(), display_.pixel_h());
        if (!target_) {
          log("window: the drawing device was lost: " + sdl_error());
          rt.events().dispatch_exit();
          rt.quit();
        }
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST && pressed_) {
          // The finger left with the window: the touch ends as cancelled.
          pressed_ = false;
          int x = 0, y = 0;
          SDL_GetMouseState(&x, &y);
          rt.input().touch(TouchPhase::Cancelled,
                           to_content(static_cast<float>(x), static_cast<float>(y)));
        } else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) {
          show();
        }
        break;
      default:
        break;
    }
  }

  void start_renderer() {
    renderer_ = std::make_unique<render::Renderer>(sdl_);
    renderer_->set_resource_dir(resources_);
  }

  const Display& display_;
  std::filesystem::path resources_;
  SDL_Window* window_;
  SDL_Renderer* sdl_;
  SDL_Texture* target_;
  std::unique_ptr<render::Renderer> renderer_;
  bool pressed_ = false;
};

}  // namespace

std::unique_ptr<Backend> make_window_backend(const Display& display, const std::string& title,
                                             const std::filesystem::path& resources) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // A click on the window while another has the focus is a touch too, as on a phone.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log("window: no display to open a window on: " + sdl_error());
    return nullptr;
  }
  const int pw = std::max(display.pixel_w(), 1), ph = std::max(display.pixel_h(), 1);
  // Like a simulator: the device's pixels at the largest zoom (at most 1) that fits the desktop.
  float zoom = 1;
  SDL_Rect usable{0, 0, pw, ph};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    zoom = std::min(
        {1.0f, (usable.w - 32) / static_cast<float>(pw), (usable.h - 64) / static_cast<float>(ph)});
    zoom = std::max(zoom, 0.1f);
  }
  const int ww = static_cast<int>(std::lround(pw * zoom)),
            wh = static_cast<int>(std::lround(ph * zoom));
  SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, ww, wh, SDL_WINDOW_RESIZABLE);
  if (!window) {
    log("window: cannot open a window: " + sdl_error());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
  if (!sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  SDL_Texture* target =
      sdl ? SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pw, ph)
          : nullptr;
  if (!target) {
    log("window: cannot draw in the window: " + sdl_error());
    if (sdl) SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(sdl, &info);
  // The title as the window system was given it: what a task bar shows.
  log(std::string("window: \"") + SDL_GetWindowTitle(window) + "\", " + std::to_string(ww) + "x" +
      std::to_string(wh) + " showing " + std::to_string(pw) + "x" + std::to_string(ph) +
      " device pixels (" + (info.name ? info.name : "?") + ")");
  return std::make_unique<WindowBackend>(display, resources, window, sdl, target);
}

}  // namespace engine
