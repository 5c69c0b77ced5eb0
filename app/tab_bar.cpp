/*
 * Turns the table of six tabs into one engine tab bar, whose presses run the advertisement policy
 * and then change scene. The table's order is also the bar's index order, by which a mark is
 * matched to its scene. Labels and metrics are read once, at building, so the language and display
 * profile must be set before the first call.
 */
#include "app/tab_bar.hpp"

#include "app/ads.hpp"
#include "app/myapp.hpp"
#include "app/translations.hpp"
#include "data/image_names.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets/tab_bar.hpp"

namespace app {

namespace img = data::img;

const std::array<TabEntry, 6> kTabs{{
    {"Last Draw", img::tab_home, img::tab_home_down, "scr_home"},
    {"Result", img::tab_info, img::tab_info_down, "scr_drawhistory"},
    {"Drawn Number Checking", img::tab_fee, img::tab_fee_down, "scr_checking_draw"},
    {"Result Analysis", img::tab_analysis, img::tab_analysis_down, "scr_result_analyst"},
    {"My Favourite Number", img::tab_search, img::tab_search_down, "scr_favourite"},
    // The sixth tab's pressed look is the cold image, not a "-down" variant.
    {"hot numbers", img::tab_hot, img::tab_cold, "scr_hot_number"},
}};

engine::TabBar& build_tab_bar(engine::Runtime& rt) {
  // Gives null before the first call, and the bar is then built.
  static engine::NodeRef<engine::TabBar> built;
  if (auto* bar = built.get()) return *bar;

  std::vector<engine::TabOptions> options;
  for (const TabEntry& tab : kTabs) {
    std::string scene(tab.scene);
    options.push_back({.label = tr(tab.label_key),
                       .image = std::string(tab.image),
                       .pressed_image = std::string(tab.pressed_image),
                       .on_press = [&rt, scene] {
                         run_ad_policy(rt.random(), rt.device().platform, rt.ads(),
                                       myapp().interstitialUnitID);
                         rt.scenes().go_to(scene);
                       }});
  }
  MyApp& app = myapp();
  auto& bar =
      rt.top_layer().add<engine::TabBar>(std::move(options), app.W, kTabBarHeight, kTabIconSize);
  bar.name = "tabbar";
  // Its top edge lies 50 units above the physical bottom edge, below the content area's own
  // bottom by the top margin.
  bar.x = 0;
  // With H 480 and oy 44 the top edge is at 480 - 50 + 44 = 474 and the bottom at 524, which is H
  // + oy.
  bar.y = app.H - kTabBarHeight + app.oy;
  built = &bar;
  return bar;
}

void unmark_tabs_except(engine::TabBar& bar, std::string_view scene) {
  const int marked = bar.selected();
  // A negative index means no mark, so it is ruled out before the table is read.
  if (marked >= 0 && kTabs[static_cast<size_t>(marked)].scene != scene) bar.select(-1);
}

}  // namespace app
