#pragma once
#include "app/tab_bar.hpp"
#include "engine/core/geometry.hpp"
#include "engine/device/services.hpp"

namespace screens::kit {

// The look the screens share, in one place: every colour, the type sizes, ball sizes, spacing
// and fades that more than one screen uses, or that must match from one screen to the next.
// Sizes are content units. What belongs to one screen's layout alone (the size of its own
// artwork, a margin, offset or timing that no other screen has) is a named constant at the top
// of that screen's file instead, never a bare number in its code. The engine's widgets (the
// dialogs, the tab bar, the activity indicator) keep their own look in engine/widgets, which
// knows nothing of this kit; the tab bar's and the banner's heights come from them.
struct Style {
  // Colours.
  engine::Color background = engine::Color::rgb255(249, 248, 248);  // behind the list screens
  engine::Color black = engine::Color::black();
  engine::Color white = engine::Color::white();
  engine::Color red = engine::Color::rgb255(220, 0, 0);  // draw numbers, list labels
  engine::Color panel_border = engine::Color::rgb255(0, 84, 166);
  engine::Color prize_frame = engine::Color::rgb255(205, 38, 38);
  engine::Color division = engine::Color::rgb255(0, 0, 230);  // "Div. n" of a prize row

  // Type sizes.
  float text = 14;        // draw lines and ball numbers
  float table_text = 12;  // prize tables, small column headings
  float small_text = 11;  // badges, list labels where room is short

  // Balls.
  float ball = 30;     // a drawn number on the Last Draw screen and in lists
  float ball_gap = 1;  // between neighbouring balls of a line
  // A selectable ball (number pad, digit rows): a little smaller, so that the pad's eight
  // lines fit between the banner and the tab bar on the shortest screens.
  float pad_ball = 28;
  float pad_gap = 2;            // between pad balls, across and down
  float unmarked_alpha = 0.3f;  // a ball that is not marked; a marked one is opaque
  float badge = 20;             // the red badge beside a ball (how often a number was drawn)

  // Spacing.
  float edge = 2;       // from the content area's side to a full-width panel
  float panel_pad = 4;  // inner margin of a panel
  float panel_gap = 5;  // between stacked panels
  float panel_radius = 8;
  float frame_stroke = 2;   // the border of a panel or a prize frame
  float label_gap = 8;      // the least room between a draw's number and its date on one line
  float column_gap = 6;     // the least room between neighbouring columns of a table's texts
  float strip_height = 40;  // header strips and the game selector
  float banner_line = 30;   // a black banner holding one line of text (the schedule line)
  float banner_height = engine::Ads::kBannerHeight;  // the advertising banner at the top
  float tab_bar_height = app::kTabBarHeight;         // the tab bar at the bottom
  // Free bands above and below the content of a full-screen scroll view, so that its ends
  // clear the banner and the tab bar.
  float scroll_top = 60, scroll_bottom = 50;

  // Lists and their headers.
  float list_ball = 26;            // a number in a row of a list (check lists, favourites)
  float list_ball_gap = 2;         // between neighbouring balls of a list row, across and down
  float back_w = 45, back_h = 33;  // the back button at the left of a header strip
  float title = 18;                // a screen's title on its banner

  // Overlays.
  int check_list_fade_ms = 150;  // a check list's cross-fade, from Checking and My Favourite
};

inline constexpr Style style{};

}  // namespace screens::kit
