#pragma once
#include <array>
#include <string_view>

namespace engine {
class Runtime;
class TabBar;
}  // namespace engine

namespace app {

struct TabEntry {
  std::string_view label_key;  // translations key
  std::string_view image, pressed_image;
  std::string_view scene;
};

// The six tabs, left to right.
extern const std::array<TabEntry, 6> kTabs;

inline constexpr float kTabBarHeight = 50;
inline constexpr float kTabIconSize = 32;

// Builds the tab bar on the top layer, along the physical bottom edge, above every screen and
// overlay for the rest of the run. A press runs the advertisement policy, then goes to the
// tab's screen at once. Built once: a second call returns the bar already there.
engine::TabBar& build_tab_bar(engine::Runtime& rt);

}  // namespace app
