/*
 * Works out a screen's layout room from myapp's content size and letterbox margins.
 */
#include "screens/kit/screen_room.hpp"

#include <algorithm>

#include "app/myapp.hpp"
#include "screens/kit/style.hpp"

namespace screens::kit {

ScreenRoom screen_room() {
  const auto& app = app::myapp();
  ScreenRoom room;
  room.screen = {-app.ox, -app.oy, app.W + 2 * app.ox, app.H + 2 * app.oy};
  room.top = room.screen.y + style.banner_height;
  // On a screen too short for both bars, bottom stops at top, so height() gives 0 and not a
  // negative value.
  room.bottom = std::max(room.top, room.screen.bottom() - style.tab_bar_height);
  room.width = app.W;
  return room;
}

}  // namespace screens::kit
