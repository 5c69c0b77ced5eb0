#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/geometry.hpp"

namespace engine {

class Group;
class Display;
class Runtime;

// What differs between the window and headless: where events come from and where frames go.
// Both draw the same tree through the same SDL_Renderer code.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual bool headless() const = 0;
  // Window: turns SDL events into touches, keys (Escape/AC_Back = "back", F5 = shake), wheel,
  // and quit (the window closed or the system ending the app: the exit event, once). Headless:
  // nothing.
  virtual void pump_events(Runtime& rt) = 0;
  // Draws a frame and shows it.
  virtual void present(const Group& stage, const Display& display, Color background) = 0;
  virtual bool screenshot(const Group& stage, const Display& display, Color background,
                          const std::filesystem::path& png) = 0;
};

// Both draw the images that nodes name from `resources` (empty: the working folder).

// Renders into a software surface of the device's pixel size; nothing is shown.
std::unique_ptr<Backend> make_headless_backend(const Display& display,
                                               const std::filesystem::path& resources = {});
// A desktop window showing the device's pixels at a zoom that fits the desktop.
// Returns null (and logs why) when no window can be opened.
std::unique_ptr<Backend> make_window_backend(const Display& display, const std::string& title,
                                             const std::filesystem::path& resources);

}  // namespace engine
