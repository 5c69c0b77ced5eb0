#pragma once
// What stands on the physical screen's edges in one view of the app, whatever the screen's
// shape (the content area centred on it, with letterbox margins ox, oy round it):
//
//   for (const auto& p : testing_support::screen_edge_problems(run.dump(0))) ADD_FAILURE() << p;
//
// - the advertising banner's top is the screen's top, the tab bar's bottom the screen's bottom;
// - the shown screen's header strip hangs from the banner's bottom;
// - its list or scroll view reaches from under that header (or, scrolling beneath the banner,
//   from the screen's top) down to the tab bar (or beneath it, to the screen's bottom);
// - a prize overlay's frame runs from under its header down to just over the tab bar.
// A piece that is missing is a problem too, so the check cannot pass for want of it. Screens
// that have neither header nor list (the loading scene, the Checking screen) are checked for
// the banner and the tab bar alone.
#include <vector>

#include "tests/support/dump_query.hpp"
#include "tests/support/layout_check.hpp"

namespace testing_support {

std::vector<LayoutProblem> screen_edge_problems(const DumpNode& dump);

}  // namespace testing_support
