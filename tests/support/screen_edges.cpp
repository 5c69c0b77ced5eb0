/*
 * Compares the positions in the dump of one view with the physical screen's edges and returns each
 * mismatch as a problem. Edges first places the banner and the tab bar, whose boxes the later
 * checks measure from. Then it takes the overlay if one is up, otherwise the scene, and checks it
 * as a prize screen or by its row in kLayouts. Lengths are in content units, with y growing
 * downwards.
 */
#include "tests/support/screen_edges.hpp"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace testing_support {
namespace {

// The largest difference that still counts as equal: 50.005 matches 50, 50.02 does not.
constexpr double kTolerance = 0.01;
constexpr double kFrameOverBar = 10;  // the most a prize frame may stop above the tab bar

struct Box {
  double x = 0, y = 0, w = 0, h = 0;
  double bottom() const { return y + h; }
};
Box box_of(const DumpNode& n) {
  return {n.value("x", 0.0), n.value("y", 0.0), n.value("w", 0.0), n.value("h", 0.0)};
}

// A screen's header and what lies under it. `list_from` names the node whose bottom is the
// list's top, "" when the list scrolls under the banner from the screen's top edge; `list_to_
// screen` when the list runs beneath the tab bar to the screen's bottom.
struct Layout {
  std::string_view screen;
  std::string_view header;
  std::string_view list;
  std::string_view list_from;
  bool list_to_screen = false;
};
// A screen without a row here gets no header or list check from this table. An empty header skips
// the header check; an empty list means the first shown table view.
constexpr Layout kLayouts[] = {
    {"scr_home", "", "scroll", "", true},
    {"scr_drawhistory", "game_selector", "", "schedule_banner"},
    {"scr_result_analyst", "game_selector", "", "schedule_banner"},
    {"scr_favourite", "banner_gold", "list_fav", "banner_gold"},
    {"scr_hot_number", "header_strip", "scroll", "", true},
    {"check_lotto_draw", "list_header", "tb_drawlist", "list_header"},
    {"check_keno_draw", "list_header", "tb_drawlist", "list_header"},
    {"check_fav_lotto_draw", "list_header", "tb_drawlist", "list_header"},
    {"check_fav_keno_draw", "list_header", "tb_drawlist", "list_header"},
};

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

// Missing keys count as shown: visible defaults to true and alpha to 1.
bool shown(const DumpNode& n) {
  return n.value("visible", true) && n.value("alpha", 1.0) > 0;
}

// The one shown node of that name under `layer`, or null.
const DumpNode* shown_named(const DumpNode& layer, std::string_view name) {
  for (const DumpNode* n : dump_named(layer, name))
    if (shown(*n)) return n;
  return nullptr;
}

// The shown table view of a screen with one list per game (the Result and Analysis tabs).
const DumpNode* shown_table(const DumpNode& layer) {
  for (const DumpNode* n :
       dump_find(layer, [](const DumpNode& n) { return n.value("type", "") == "tableview"; }))
    if (shown(*n)) return n;
  return nullptr;
}

class Edges {
 public:
  // Zero is the content area's corner, so the screen starts at minus the margins: with H 480 and
  // oy 44 it is 568 high and runs from -44 to 524. Throws when the dump has no display object.
  explicit Edges(const DumpNode& dump) : dump_(dump) {
    const auto& d = dump.at("display");
    const double ox = d.value("ox", 0.0), oy = d.value("oy", 0.0);
    screen_ = {-ox, -oy, d.value("W", 0.0) + 2 * ox, d.value("H", 0.0) + 2 * oy};
  }

  // Call it once per object, since it moves problems_ out.
  std::vector<LayoutProblem> run() {
    const DumpNode& top = dump_top_layer(dump_);
    const DumpNode* banner = shown_named(top, "ad_banner");
    const DumpNode* bar = shown_named(top, "tabbar");
    if (!banner) add("no banner", "the view shows no advertising banner");
    if (!bar) add("no tab bar", "the view shows no tab bar");
    // Both missing pieces are reported before giving up, as the checks below need both boxes.
    if (!banner || !bar) return std::move(problems_);
    banner_ = box_of(*banner);
    bar_ = box_of(*bar);
    expect_at("the banner's top", banner_.y, "the screen's top", screen_.y);
    expect_at("the tab bar's bottom", bar_.bottom(), "the screen's bottom", screen_.bottom());

    // With a null or missing overlay the scene itself is checked.
    const bool overlay = dump_.contains("overlay") && dump_.at("overlay").is_string();
    const std::string screen =
        overlay ? dump_.at("overlay").get<std::string>() : dump_.value("scene", std::string());
    const DumpNode& layer = overlay ? dump_overlay_layer(dump_) : dump_scene_layer(dump_);
    // Matched by the two ends of the name, so screens of this kind need no row in kLayouts.
    if (screen.starts_with("scr_") && screen.ends_with("_prizeinfo")) {
      prize(layer);
    } else {
      for (const Layout& l : kLayouts)
        if (l.screen == screen) check(layer, l);
    }
    return std::move(problems_);
  }

 private:
  // A missing list ends the check, as there are no edges to compare; a missing header does not, so
  // one view can give several problems.
  void check(const DumpNode& layer, const Layout& l) {
    if (!l.header.empty()) hangs(layer, l.header);
    const DumpNode* list = l.list.empty() ? shown_table(layer) : shown_named(layer, l.list);
    if (!list) {
      add("no list", std::string(l.screen) + " shows no list");
      return;
    }
    const Box area = box_of(*list);
    // A table view is found by its type, so the message takes the name from the node, not from the
    // layout row.
    const std::string name = "the list " + list->value("name", std::string()) + "'s";
    if (l.list_from.empty()) {
      expect_at(name + " top", area.y, "the screen's top", screen_.y);
    } else if (const DumpNode* above = shown_named(layer, l.list_from)) {
      expect_at(name + " top", area.y, std::string(l.list_from) + "'s bottom",
                box_of(*above).bottom());
    } else {
      add("no header", std::string(l.screen) + " shows no " + std::string(l.list_from));
    }
    // With the tab bar from 474 to 524, the list must end at 474, or at 524 when list_to_screen is
    // set.
    if (l.list_to_screen)
      expect_at(name + " bottom", area.bottom(), "the screen's bottom", screen_.bottom());
    else
      expect_at(name + " bottom", area.bottom(), "the tab bar's top", bar_.y);
  }

  void prize(const DumpNode& layer) {
    hangs(layer, "prize_header");
    const DumpNode* frame = shown_named(layer, "prize_frame");
    if (!frame) {
      add("no frame", "the prize overlay shows no frame");
      return;
    }
    // Positive when the frame stops short of the bar. With the bar's top at 474, a frame bottom of
    // 468 gives 6 and passes; 460 gives 14 and 475 gives -1, and both are reported.
    const double gap = bar_.y - box_of(*frame).bottom();
    if (gap < -kTolerance || gap > kFrameOverBar)
      add("frame off the tab bar",
          "the prize frame ends " + number(gap) + " units above the tab bar's top");
  }

  void hangs(const DumpNode& layer, std::string_view header) {
    const DumpNode* strip = shown_named(layer, header);
    if (!strip) {
      add("no header", "no " + std::string(header));
      return;
    }
    expect_at(std::string(header) + "'s top", box_of(*strip).y, "the banner's bottom",
              banner_.bottom());
  }

  void expect_at(const std::string& what, double at, const std::string& where, double want) {
    if (std::abs(at - want) <= kTolerance) return;
    add("off the screen's edges",
        what + " at " + number(at) + ", " + where + " at " + number(want));
  }

  void add(std::string kind, std::string detail) {
    problems_.push_back({std::move(kind), std::move(detail)});
  }

  // Held by reference, so the dump must outlive this object, as it does within
  // screen_edge_problems().
  const DumpNode& dump_;
  // run() fills banner_ and bar_ before the checks read them.
  Box screen_, banner_, bar_;
  std::vector<LayoutProblem> problems_;
};

}  // namespace

std::vector<LayoutProblem> screen_edge_problems(const DumpNode& dump) {
  return Edges(dump).run();
}

}  // namespace testing_support
