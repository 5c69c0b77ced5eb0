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

// Clears the bar's mark unless it is on the tab of `scene`: for a screen change that no tab
// press made, so that the bar never marks a screen other than the one shown.
void unmark_tabs_except(engine::TabBar& bar, std::string_view scene);

}  // namespace app
