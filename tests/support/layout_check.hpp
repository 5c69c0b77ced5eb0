#pragma once
// Geometry checks over a driver dump: what a careful eye looks for on a screen.
//
//   for (const auto& p : testing_support::layout_problems(run.dump(0))) ADD_FAILURE() << p;
//
// Only what is drawn counts: visible nodes of non-zero opacity, and of a node inside a scroll
// or table view only the part within the view (the view clips its rows to its own area) and
// on the screen.
// Each layer of the stage (scenes, the overlay, the top layer with the banner and the tab bar,
// dialogs) is checked on its own: a higher layer covers what lies below it.
//
// The checks:
// - Texts: no two texts of a layer overlap, and two texts on one line keep a gap of at least
//   `min_text_gap` (closer, they read as one word: "SA WinnersWin"). A text's line box is
//   taller than its letters (the font's ascent reaches above the capitals, its descent below
//   the baseline), so vertically only the letters' band counts: the box less `ink_inset` of
//   its height at the top and at the bottom. Two stacked lines whose boxes share a little of
//   their leading do not touch on screen.
// - Texts and balls: no text overlaps or touches a ball (the circle inscribed in a ball
//   picture's box) unless it belongs to that ball. A text belongs to a ball when the smallest
//   group holding both holds no other ball than that one and the text's own ball (a ball
//   picture beside the text in its group, when there is exactly one). So a ball's number on
//   its ball belongs to it (the ball and its label are one group), and so does the number of
//   a badge drawn on a ball (a slot holding the ball and its badge), but a number that spills
//   onto the next ball of a row, or a date that runs into a row's first ball, does not.
// - Texts and their panels: a text lies wholly on the surface it is drawn on (the last
//   rectangle or image drawn before it whose area holds the text's centre: what the text
//   covers there), and on the screen.
// - The banner and the tab bar: nothing of the scene or overlay layers lies under the
//   advertising banner (the top layer's `ad_banner`) or the tab bar, except the content of a
//   scroll or table view (it scrolls beneath them) and backdrops that fill the banner's or
//   the bar's whole area (a screen's background). An image counts by the part of its box
//   that its art paints, when `image_ink` can tell: a logo whose picture leaves its box's top
//   band clear may reach under the banner with that clear band.
// - Draw panels (groups named "panel" holding "panel_frame", "draw_number", "draw_date" and
//   balls): every panel's draw number lies as far below its frame's top edge as the others',
//   its two lines, where they are two, are as far apart as the others', and its first ball
//   lies at least `min_ball_room` below its draw lines.
// - The screen's edges: the banner's top is the screen's top and the tab bar's bottom the
//   screen's bottom (the physical screen: the content area with its letterbox margins).
// - Lists (the outermost scroll and table views of the scenes and the overlay) leave no band
//   blank: each reaches down to the tab bar, and up to what stands above it (its header, or
//   the banner).
// - Tab labels: each at least `min_tab_label` points and `tab_label_margin` units inside its
//   tab (its column's sides and the screen's bottom edge).
// - Ball sizes (ball_size_problems, over many views): one screen shows its balls at one size,
//   whatever the game it shows; badges do not count.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/dump_query.hpp"

namespace testing_support {

// The part of an image's box that its art paints, as fractions of the box (0 to 1).
struct InkFraction {
  double x0 = 0, y0 = 0, x1 = 1, y1 = 1;
};

struct LayoutRules {
  float min_text_gap = 3;   // content units between two texts of one line
  float ink_inset = 0.2f;   // of a line box's height, at its top and at its bottom
  float tolerance = 0.5f;   // how far a text may run past its surface (rounding, bearings)
  float min_ball_room = 1;  // from a panel's draw lines down to its first ball
  std::vector<std::string> ball_images = {"images/circle_yellow.png", "images/yellow_circle.png",
                                          "images/blue_circle.png", "images/red.png"};
  // The painted part of an image by its path; nothing known counts the whole box.
  std::function<std::optional<InkFraction>(const std::string& image)> image_ink;
  float min_tab_label = 9;                     // points
  float tab_label_margin = 3;                  // content units
  std::string badge_image = "images/red.png";  // drawn on a ball, not a ball
  // Groups whose balls the one-size rule leaves out, by the screen and the group's name and
  // id: a block made smaller than the screen's other balls on purpose. The Keno panel's block
  // of twenty on Last Draw is as large as the room its 160-unit panel leaves under its two
  // draw lines.
  struct BallGroup {
    std::string screen, name, id;
  };
  std::vector<BallGroup> own_ball_size = {{"scr_home", "panel", "7"}};
};

struct LayoutProblem {
  std::string kind;    // "texts overlap", "texts touch", "text on a ball", "text past its
                       // surface", "under the banner", "under the tab bar", "panels differ",
                       // "balls against the lines"
  std::string detail;  // the nodes, their names, texts and boxes
};
std::ostream& operator<<(std::ostream& out, const LayoutProblem& problem);

// Every problem of a whole dump (the JSON of `dump FILE`), in layer and tree order.
std::vector<LayoutProblem> layout_problems(const DumpNode& dump, const LayoutRules& rules = {});

// Screens whose views show balls of more than one size (each view's screen is its open
// overlay, else its scene; its balls are those of that layer).
struct NamedView {
  std::string name;  // for the report
  const DumpNode* dump;
};
std::vector<LayoutProblem> ball_size_problems(const std::vector<NamedView>& views,
                                              const LayoutRules& rules = {});

}  // namespace testing_support
