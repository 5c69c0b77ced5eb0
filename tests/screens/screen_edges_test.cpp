// On phones taller than the content area (a 2:1 and a 20:9 screen), run headless: the display
// profile is the one the content area's rules give, with its letterbox margins, and the
// screens use those margins: the banner hangs from the screen's top edge, the tab bar stands
// on its bottom edge, and the headers and lists take the whole height between them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/app_runner.hpp"
#include "tests/support/image_ink.hpp"
#include "tests/support/layout_check.hpp"
#include "tests/support/paths.hpp"
#include "tests/support/screen_edges.hpp"

namespace {

// The script, its dumps written into the run's own folder.
std::string edges_script() {
  std::ifstream in(testing_support::source_dir() / "tests" / "screens" / "screen_edges.script");
  std::ostringstream out;
  for (std::string line; std::getline(in, line);) {
    if (auto at = line.find("@OUT@/"); at != std::string::npos) line.erase(at, 6);
    out << line << "\n";
  }
  return out.str();
}

struct Screen {
  const char* pixels;
  double oy;  // (height / (width / 320) - 570) / 2
};

TEST(ScreenEdges, TallPhonesKeepTheirProfileAndFillTheWholeHeightBetweenBannerAndTabBar) {
  const std::string script = edges_script();
  ASSERT_NE(script.find("dump "), std::string::npos);
  testing_support::LayoutRules rules;
  rules.image_ink = testing_support::image_ink(testing_support::resource_dir());
  for (const Screen& screen : {Screen{"720x1440", 35}, Screen{"1080x2400", 70.5556}}) {
    SCOPED_TRACE(screen.pixels);
    auto run = testing_support::run_lumbora(
        script, {.args = {"--pixels", screen.pixels, "--seed", "7", "--language", "en-AU"}});
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    ASSERT_EQ(run.dumps.size(), 10u);
    for (size_t i = 0; i < run.dumps.size(); ++i) {
      const auto& dump = run.dump(i);
      ASSERT_TRUE(dump.is_object()) << "dump " << i + 1;
      SCOPED_TRACE("dump " + std::to_string(i + 1) + ", " + dump.value("scene", std::string()) +
                   (dump["overlay"].is_string() ? " under " + dump["overlay"].get<std::string>()
                                                : std::string()));
      // Taller than 1.72 times its width: 320 x 570, centred; 1024 pixels or more: a tablet.
      const auto& display = dump["display"];
      EXPECT_EQ(display["W"], 320);
      EXPECT_EQ(display["H"], 570);
      EXPECT_EQ(display["ox"], 0);
      EXPECT_NEAR(display["oy"].get<double>(), screen.oy, 0.001);
      EXPECT_EQ(display["isTablet"], true);
      EXPECT_NEAR(display["GUIScale"].get<double>(), 0.7, 1e-6);
      for (const auto& p : testing_support::screen_edge_problems(dump)) ADD_FAILURE() << p;
      for (const auto& p : testing_support::layout_problems(dump, rules)) ADD_FAILURE() << p;
    }
  }
}

}  // namespace
