#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/geometry.hpp"

namespace engine {

class Group;
class Display;
class Runtime;
struct DeviceInfo;

// What differs between the window and headless: where events come from and where frames go.
// Both draw the same tree through the same SDL_Renderer code.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual bool headless() const = 0;
  // Window: turns SDL events into touches (the first finger, or the left mouse button; not the
  // mouse events SDL makes of a finger), keys (Escape/AC_Back = "back", F5 = shake), wheel, and
  // quit (the window closed or the system ending the app: the exit event, once). Returns how
  // many of them reached the app. Headless: nothing.
  virtual size_t pump_events(Runtime& rt) = 0;
  // Window: sleeps until an event arrives, wake() is called or `timeout_us` has passed, then
  // pumps what came. Headless: returns at once.
  virtual size_t wait_events(Runtime& rt, int64_t timeout_us) = 0;
  // Ends a wait_events now. Any thread.
  virtual void wake() = 0;
  // Draws a frame and shows it.
  virtual void present(const Group& stage, const Display& display, Color background) = 0;
  virtual bool screenshot(const Group& stage, const Display& display, Color background,
                          const std::filesystem::path& png) = 0;
};

// Both draw the images that nodes name from `resources` (empty: the working folder).

// Renders into a software surface of the device's pixel size; nothing is shown.
std::unique_ptr<Backend> make_headless_backend(const Display& display,
                                               const std::filesystem::path& resources = {});
// A window showing the device's pixels. When `take_screen_size` is set, the device takes the
// pixel size of the window's drawable as the window system gives it (a phone's compositor
// makes every window fill the screen; a high-density screen has more pixels than the window
// has units), so that nothing is scaled: `device` is set to it before the first frame. Else
// the device keeps its size and is shown zoomed to fit. A later resize zooms what is shown.
// Returns null (and logs why) when no window can be opened: there is no display (SDL's
// offscreen and dummy drivers do not count as one unless SDL_VIDEODRIVER asks for them).
std::unique_ptr<Backend> make_window_backend(const Display& display, DeviceInfo& device,
                                             bool take_screen_size, const std::string& title,
                                             const std::filesystem::path& resources);

}  // namespace engine
