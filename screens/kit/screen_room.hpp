#pragma once
#include "engine/core/geometry.hpp"

namespace screens::kit {

// Where a screen lays out. Screens place their nodes in content units with (0, 0) at the content
// area's top-left corner; on a screen of another shape than the content area the letterbox
// margins (myapp's ox, oy) lie round it, so the physical screen runs from (-ox, -oy). The
// advertising banner hangs from the screen's top edge and the tab bar stands on its bottom
// edge, whatever the margins: a screen hangs its header from under the banner and runs its
// lists, scroll views and free room down to the tab bar, so that no band is left blank.
struct ScreenRoom {
  engine::Rect screen;  // the whole physical screen
  float top = 0;        // the banner's bottom edge
  float bottom = 0;     // the tab bar's top edge
  float width = 0;      // the content area's width, across which screens lay out

  float height() const { return bottom - top; }
  // The room between the banner and the tab bar, `from` (at or below the top) downwards.
  engine::Rect below(float from) const { return {0, from, width, bottom - from}; }
};

// The room of the screen the app runs on (from myapp's W, H, ox and oy).
ScreenRoom screen_room();

}  // namespace screens::kit
