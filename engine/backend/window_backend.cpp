#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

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

// A window showing the device's pixels, scaled to fit the window and centred. Frames are drawn
// into a texture of the device's size, which is then shown: at its own size when the device
// took the window's (the usual case), zoomed otherwise.
class WindowBackend : public Backend {
 public:
  WindowBackend(const Display& display, std::filesystem::path resources, SDL_Window* window,
                SDL_Renderer* sdl, SDL_Texture* target, Uint32 wake_event)
      : display_(display),
        resources_(std::move(resources)),
        window_(window),
        sdl_(sdl),
        target_(target),
        wake_event_(wake_event) {
    start_renderer();
  }

  ~WindowBackend() override {
    // Goes first because it was built on sdl_. Left to the member's own destruction, it would
    // outlive the SDL renderer destroyed below.
    renderer_.reset();
    SDL_DestroyTexture(target_);
    SDL_DestroyRenderer(sdl_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  bool headless() const override { return false; }

  size_t pump_events(Runtime& rt) override {
    size_t reached = 0;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) reached += handle(rt, ev) ? 1 : 0;
    return reached;
  }

  size_t wait_events(Runtime& rt, int64_t timeout_us) override {
    const int64_t ms = std::clamp<int64_t>((timeout_us + 999) / 1000, 0, 60'000);
    SDL_Event ev;
    if (!SDL_WaitEventTimeout(&ev, static_cast<int>(ms))) return 0;
    return (handle(rt, ev) ? 1 : 0) + pump_events(rt);
  }

  void wake() override {
    SDL_Event ev{};
    ev.type = wake_event_;
    SDL_PushEvent(&ev);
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
      // SDL reads pixels from the current target, and draw_frame() has just set that back to the
      // window. Binding the texture again gives the picture at device size, without zoom or
      // borders.
      SDL_SetRenderTarget(sdl_, target_);
      if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0) {
        ok = render::save_png(s, png);
      } else {
        log("screenshot: cannot read the window's pixels: " + sdl_error());
      }
      SDL_SetRenderTarget(sdl_, nullptr);
      SDL_FreeSurface(s);
    }
    // The texture now holds a new frame, so the window is brought up to date with it, whether or
    // not the file was written.
    show();
    return ok;
  }

 private:
  // Which touch the app is following: one at a time, from the mouse or from the first finger.
  enum class Pointer { None, Mouse, Finger };

  void draw_frame(const Group& stage, const Display& display, Color background) {
    SDL_SetRenderTarget(sdl_, target_);
    renderer_->draw(stage, display, background);
    // show() relies on this: its clear and copy must land in the window, not in the texture it
    // copies from.
    SDL_SetRenderTarget(sdl_, nullptr);
  }

  // Where the device's pixels sit in the window's output, letterboxed.
  SDL_FRect device_rect() const {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(sdl_, &ow, &oh);
    const float pw = static_cast<float>(display_.pixel_w()),
                ph = static_cast<float>(display_.pixel_h());
    // The smaller ratio lets the whole device fit. A 750x1334 device in a 975x667 output gets
    // min(1.3, 0.5) = 0.5, so it is 375x667 in size and starts at x = (975 - 375) / 2 = 300, y =
    // 0.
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
    // Undoes the steps of showing in turn: window to output pixels, output to device pixels,
    // device pixels to units. With the 300,0,375,667 rectangle of a 750x1334 device and an output
    // as large as the window, a click at (400, 100) is device pixel (200, 200); at 2 pixels a unit
    // and no offset that is (100, 100). Points on the borders are not clamped and fall outside the
    // device's area.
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

  // A finger's place, which SDL gives as a share of the window's width and height.
  Point finger_point(const SDL_TouchFingerEvent& f) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    return to_content(f.x * static_cast<float>(ww), f.y * static_cast<float>(wh));
  }

  bool is_followed_finger(const SDL_TouchFingerEvent& f) const {
    return pointer_ == Pointer::Finger && f.touchId == touch_id_ && f.fingerId == finger_id_;
  }

  void touch(Runtime& rt, TouchPhase phase, Point at) {
    last_ = at;
    rt.input().touch(phase, at);
  }

  // The left button presses and lifts the finger the mouse stands for.
  bool mouse_button(Runtime& rt, const SDL_MouseButtonEvent& b) {
    if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return false;
    const bool down = b.type == SDL_MOUSEBUTTONDOWN;
    if (pointer_ != (down ? Pointer::None : Pointer::Mouse)) return false;
    pointer_ = down ? Pointer::Mouse : Pointer::None;
    touch(rt, down ? TouchPhase::Began : TouchPhase::Ended, to_content(b.x, b.y));
    return true;
  }

  // Whether the event reached the app (and may have changed what it shows).
  bool handle(Runtime& rt, const SDL_Event& ev) {
    switch (ev.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:  // a phone's system ending the app
        // A phone may send both: the app hears of its exit once.
        if (!rt.quitting()) rt.events().dispatch_exit();
        rt.quit();
        return true;
      // The mouse events SDL makes of a finger are left out: the finger's own are followed.
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        return mouse_button(rt, ev.button);
      case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID || pointer_ != Pointer::Mouse) return false;
        touch(rt, TouchPhase::Moved, to_content(ev.motion.x, ev.motion.y));
        return true;
      // Only the first finger down is followed, until it lifts.
      case SDL_FINGERDOWN:
        if (pointer_ != Pointer::None) return false;
        pointer_ = Pointer::Finger;
        touch_id_ = ev.tfinger.touchId;
        finger_id_ = ev.tfinger.fingerId;
        touch(rt, TouchPhase::Began, finger_point(ev.tfinger));
        return true;
      case SDL_FINGERMOTION:
        if (!is_followed_finger(ev.tfinger)) return false;
        touch(rt, TouchPhase::Moved, finger_point(ev.tfinger));
        return true;
      case SDL_FINGERUP:
        if (!is_followed_finger(ev.tfinger)) return false;
        pointer_ = Pointer::None;
        touch(rt, TouchPhase::Ended, finger_point(ev.tfinger));
        return true;
      case SDL_MOUSEWHEEL: {
        if (ev.wheel.which == SDL_TOUCH_MOUSEID) return false;
        float notches = ev.wheel.preciseY;
        if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        if (notches == 0) return false;
        // Wheel turned towards the user (y < 0) shows what is further down.
        rt.input().wheel(
            to_content(static_cast<float>(ev.wheel.mouseX), static_cast<float>(ev.wheel.mouseY)),
            -notches * kWheelUnitsPerNotch);
        return true;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = ev.type == SDL_KEYDOWN;
        const SDL_Keycode key = ev.key.keysym.sym;
        if (ev.key.repeat) return false;
        if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
          rt.events().dispatch_key(KeyEvent{"back", down});
          return true;
        }
        if (key == SDLK_F5 && down) {
          rt.events().dispatch_shake();
          return true;
        }
        return false;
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
        return true;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST && pointer_ != Pointer::None) {
          // The finger left with the window: the touch ends as cancelled.
          pointer_ = Pointer::None;
          touch(rt, TouchPhase::Cancelled, last_);
          return true;
        }
        // What was drawn last is shown again, zoomed to the window's new size.
        if (ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
            ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          show();
        return false;
      default:
        return false;
    }
  }

  void start_renderer() {
    // A new renderer replaces the old one and its caches, so the resource folder has to be given
    // again each time.
    renderer_ = std::make_unique<render::Renderer>(sdl_);
    renderer_->set_resource_dir(resources_);
  }

  const Display& display_;
  std::filesystem::path resources_;
  SDL_Window* window_;
  SDL_Renderer* sdl_;
  SDL_Texture* target_;
  Uint32 wake_event_;
  std::unique_ptr<render::Renderer> renderer_;
  Pointer pointer_ = Pointer::None;
  SDL_TouchID touch_id_ = 0;
  SDL_FingerID finger_id_ = 0;
  Point last_{};
};

// Whether SDL took a driver that shows nothing (offscreen, dummy) because no display could be
// reached, rather than because SDL_VIDEODRIVER asked for it.
bool no_display(std::string& why) {
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view taken = driver ? driver : "";
  if (taken != "offscreen" && taken != "dummy") return false;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked && std::string_view(asked).find(taken) != std::string_view::npos) return false;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((x11 && *x11) || (wayland && *wayland)) {
    why = "the display cannot be reached (";
    if (x11 && *x11) why += std::string("DISPLAY=") + x11;
    if (x11 && *x11 && wayland && *wayland) why += ", ";
    if (wayland && *wayland) why += std::string("WAYLAND_DISPLAY=") + wayland;
    why += ")";
  } else {
    why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
  }
  return true;
}

// Lets the window system have its say on the new window's size (a phone's compositor, or a
// window manager that maximises every window, resizes it before it is first shown): the
// events SDL has for the window are taken in until it is shown, for at most `max_ms`. They
// stay queued for the loop.
void await_shown(SDL_Window* window, Uint32 max_ms) {
  const Uint32 id = SDL_GetWindowID(window);
  const Uint64 until = SDL_GetTicks64() + max_ms;
  SDL_Event ev[16];
  while (true) {
    SDL_PumpEvents();
    const int n = SDL_PeepEvents(ev, 16, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < n; ++i) {
      if (ev[i].window.windowID == id && (ev[i].window.event == SDL_WINDOWEVENT_SHOWN ||
                                          ev[i].window.event == SDL_WINDOWEVENT_EXPOSED))
        return;
    }
    if (n == 16 || SDL_GetTicks64() >= until) return;
    SDL_Delay(1);
  }
}

}  // namespace

std::unique_ptr<Backend> make_window_backend(const Display& display, DeviceInfo& device,
                                             bool take_screen_size, const std::string& title,
                                             const std::filesystem::path& resources) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // A click on the window while another has the focus is a touch too, as on a phone.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The mouse stays a mouse: a finger's touches come as finger events of their own.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log("window: no display to open a window on: " + sdl_error());
    return nullptr;
  }
  std::string why;
  if (no_display(why)) {
    log("window: no display to open a window on: " + why);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  const Uint32 wake_event = SDL_RegisterEvents(1);
  // Like a simulator: the device's pixels at the largest zoom (at most 1) that fits the desktop.
  // A window whose size the device takes asks for the same; the window system decides.
  const int pw = std::max(device.pixel_w, 1), ph = std::max(device.pixel_h, 1);
  float zoom = 1;
  SDL_Rect usable{0, 0, pw, ph};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    zoom = std::min(
        {1.0f, (usable.w - 32) / static_cast<float>(pw), (usable.h - 64) / static_cast<float>(ph)});
    zoom = std::max(zoom, 0.1f);
  }
  const int ww = static_cast<int>(std::lround(pw * zoom)),
            wh = static_cast<int>(std::lround(ph * zoom));
  // High-density screens give the window more pixels than units: it is drawn at its pixels.
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    log("window: cannot open a window: " + sdl_error());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  if (take_screen_size) {
    await_shown(window, 500);
    int dw = 0, dh = 0;
    SDL_GetWindowSizeInPixels(window, &dw, &dh);
    if (dw > 0 && dh > 0) {
      device.pixel_w = dw;
      device.pixel_h = dh;
    }
  }
  SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
  if (!sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  SDL_Texture* target =
      sdl ? SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                              device.pixel_w, device.pixel_h)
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
  int sw = 0, sh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window, &sw, &sh);
  SDL_GetRendererOutputSize(sdl, &ow, &oh);
  // The title as the window system was given it: what a task bar shows.
  log(std::string("window: \"") + SDL_GetWindowTitle(window) + "\", " + std::to_string(sw) + "x" +
      std::to_string(sh) + " (" + std::to_string(ow) + "x" + std::to_string(oh) +
      " pixels) showing " + std::to_string(device.pixel_w) + "x" + std::to_string(device.pixel_h) +
      " device pixels" + (take_screen_size ? ", the window's" : "") + " (" +
      (info.name ? info.name : "?") + ", " + SDL_GetCurrentVideoDriver() + ")");
  return std::make_unique<WindowBackend>(display, resources, window, sdl, target, wake_event);
}

}  // namespace engine
