// Every view of the headless tour (tools/tour.script), on every device preset and in every
// language: no text overlaps or touches another text or a ball, no text runs past the surface
// it is drawn on, and nothing but scrolling content lies under the banner or the tab bar.
// One app run per device and language walks the whole tour and dumps each view.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/app_runner.hpp"
#include "tests/support/dump_query.hpp"
#include "tests/support/image_ink.hpp"
#include "tests/support/layout_check.hpp"
#include "tests/support/paths.hpp"

namespace {

using nlohmann::json;
using testing_support::layout_problems;
using testing_support::LayoutProblem;

// The views the tour dumps, by their file names without ".json".
const char* const kViews[] = {
    "01-loading",
    "02-last-draw",
    "03-prizes-1",
    "04-prizes-2",
    "05-prizes-3",
    "06-last-draw-scrolled",
    "07-prizes-4",
    "08-prizes-5",
    "09-prizes-6",
    "10-exit-dialog",
    "11-result-powerball",
    "12-result-monwed",
    "13-result-ozlotto",
    "14-result-satlotto",
    "15-result-super66",
    "16-result-pools",
    "17-result-keno",
    "18-checking-powerball",
    "19-checking-powerball-lucky",
    "20-check-list-powerball",
    "21-checking-monwed",
    "22-checking-monwed-lucky",
    "23-checking-ozlotto",
    "24-checking-ozlotto-lucky",
    "25-check-list-ozlotto",
    "26-checking-satlotto",
    "27-checking-satlotto-lucky",
    "28-checking-super66",
    "29-checking-super66-lucky",
    "30-check-list-super66",
    "31-checking-keno",
    "32-checking-keno-lucky",
    "33-check-list-keno",
    "34-analysis-powerball",
    "35-analysis-monwed",
    "36-analysis-ozlotto",
    "37-analysis-satlotto",
    "38-analysis-super66",
    "39-analysis-pools",
    "40-analysis-keno",
    "41-my-favourite",
    "42-favourite-check-list-1",
    "43-my-favourite-scrolled",
    "44-favourite-check-list-7",
    "45-hot-numbers",
    "46-hot-numbers-scrolled",
};

// The presets, and two tall phones of no known model by their pixels: a 2:1 screen and a
// 20:9 one, both the 320 x 570 profile with the content area centred (oy of 35 and 70.6).
const std::vector<std::string> kDevices = {
    "iphone4", "iphone5", "ipad", "android-phone", "android-tablet", "720x1440", "1080x2400"};
const std::vector<std::string> kLanguages = {"en-AU", "zh-Hant-TW", "zh-Hans-CN"};

// The tour as the test runs it: dumps only (no screenshots), into the run's own folder.
// Returns the script and the names of its dumps in order.
std::pair<std::string, std::vector<std::string>> tour_for_dumps() {
  std::ifstream in(testing_support::source_dir() / "tools" / "tour.script");
  std::string script, line;
  std::vector<std::string> dumps;
  const std::string out = "@OUT@/";
  while (std::getline(in, line)) {
    if (line.rfind("screenshot ", 0) == 0) continue;
    if (auto at = line.find(out); at != std::string::npos) line.erase(at, out.size());
    if (line.rfind("dump ", 0) == 0) {
      std::string file = line.substr(5);
      dumps.push_back(file.substr(0, file.size() - std::string(".json").size()));
    }
    script += line + "\n";
  }
  return {script, dumps};
}

using Case = std::tuple<std::string, std::string>;  // device, language

class TourLayout : public ::testing::TestWithParam<Case> {};

TEST_P(TourLayout, EveryViewIsClearOfOverlapsOverrunsAndTheBannerAndTabBar) {
  const auto [device, language] = GetParam();
  const auto [script, dumps] = tour_for_dumps();
  ASSERT_FALSE(dumps.empty()) << "tools/tour.script dumps no view";

  // Every view of the tour is checked, and the tour still shows every view named here.
  const std::set<std::string> named(std::begin(kViews), std::end(kViews));
  for (const auto& d : dumps)
    EXPECT_TRUE(named.count(d)) << "the tour's view " << d << " is missing from kViews";

  const bool pixels = device.find('x') != std::string::npos;
  auto run = testing_support::run_lumbora(
      script,
      {.args = {pixels ? "--pixels" : "--device", device, "--language", language, "--seed", "7"}});
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  ASSERT_EQ(run.dumps.size(), dumps.size());

  std::map<std::string, const json*> by_name;
  std::vector<testing_support::NamedView> views;
  for (size_t i = 0; i < dumps.size(); ++i) {
    by_name[dumps[i]] = &run.dumps[i];
    if (run.dumps[i].is_object()) views.push_back({dumps[i], &run.dumps[i]});
  }
  testing_support::LayoutRules rules;
  rules.image_ink = testing_support::image_ink(testing_support::resource_dir());
  for (const LayoutProblem& p : testing_support::ball_size_problems(views, rules))
    ADD_FAILURE() << device << " in " << language << ": " << p;
  for (const char* view : kViews) {
    SCOPED_TRACE(std::string(view) + " on " + device + " in " + language);
    auto found = by_name.find(view);
    ASSERT_NE(found, by_name.end()) << "the tour no longer shows " << view;
    ASSERT_TRUE(found->second->is_object()) << "no dump written";
    // Without them the checks of what lies beneath them would pass for nothing.
    const json& top = testing_support::dump_top_layer(*found->second);
    EXPECT_EQ(testing_support::dump_named(top, "ad_banner").size(), 1u);
    EXPECT_EQ(testing_support::dump_named(top, "tabbar").size(), 1u);
    std::ostringstream report;
    const auto problems = layout_problems(*found->second, rules);
    for (const LayoutProblem& p : problems) report << "\n  " << p;
    EXPECT_TRUE(problems.empty()) << problems.size() << " layout problem(s):" << report.str();
  }
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  std::string name = std::get<0>(info.param) + "_" + std::get<1>(info.param);
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(DevicesAndLanguages, TourLayout,
                         ::testing::Combine(::testing::ValuesIn(kDevices),
                                            ::testing::ValuesIn(kLanguages)),
                         case_name);

// The checks themselves, on small hand-made dumps: each catches its fault and lets through
// what belongs together.
json node(const std::string& type, double x, double y, double w, double h,
          json extra = json::object(), json children = json::array()) {
  json n = {{"type", type}, {"x", x},       {"y", y},          {"w", w},
            {"h", h},       {"alpha", 1.0}, {"visible", true}, {"children", children}};
  for (auto& [k, v] : extra.items()) n[k] = v;
  return n;
}
json text(const std::string& s, double x, double y, double w, double h = 20) {
  return node("text", x, y, w, h, {{"text", s}});
}
json ball(double x, double y, const std::string& label = "") {
  json children =
      json::array({node("image", x, y, 28, 28, {{"image", "images/circle_yellow.png"}})});
  if (!label.empty()) children.push_back(text(label, x + 4, y + 4, 10.0 * label.size()));
  return node("group", x, y, 28, 28, {{"name", "ball"}}, children);
}
// A 320 x 480 screen: a white background, the scene's nodes, the banner and the tab bar (with
// the given tabs).
json screen(std::vector<json> scene_nodes, std::vector<json> overlay_nodes = {},
            std::vector<json> tabs = {}) {
  json scene = json::array({node("rect", 0, 0, 320, 480)});
  for (auto& n : scene_nodes) scene.push_back(n);
  json bar = json::array({node("rect", 0, 430, 320, 50)});
  for (auto& t : tabs) bar.push_back(t);
  json top = json::array({node("tabbar", 0, 430, 320, 50, {}, bar),
                          node("rect", 0, 0, 320, 50, {{"name", "ad_banner"}})});
  return {{"display", {{"W", 320.0}, {"H", 480.0}}},
          {"root",
           node("group", 0, 0, 320, 480, {},
                json::array({node("group", 0, 0, 320, 480, {}, scene),
                             node("group", 0, 0, 320, 480, {}, json(overlay_nodes)),
                             node("group", 0, 0, 320, 480, {}, top), node("group", 0, 0, 0, 0)}))}};
}

std::vector<std::string> kinds(const json& dump) {
  std::vector<std::string> out;
  for (const auto& p : layout_problems(dump)) out.push_back(p.kind);
  return out;
}

TEST(LayoutCheck, FindsEachFaultAndPassesWhatBelongsTogether) {
  using V = std::vector<std::string>;
  json hidden = text("gone", 10, 100, 100);
  hidden["visible"] = false;
  json faded = text("gone", 10, 100, 100);
  faded["alpha"] = 0.0;
  json panel = node("roundedrect", 10, 200, 100, 40);
  json badge = node("group", 60, 92, 16, 16, {{"name", "badge"}},
                    json::array({node("image", 60, 92, 16, 16, {{"image", "images/red.png"}}),
                                 text("11", 62, 92, 12, 16)}));
  json slot =
      node("group", 60, 92, 40, 40, {{"name", "slot"}}, json::array({ball(66, 100, "26"), badge}));
  // A scroll view over the whole screen whose content runs under the banner and past the
  // screen's bottom edge.
  json scroll = node("scrollview", 0, 0, 320, 480, {},
                     json::array({text("row", 10, 10, 60), text("past the view", 10, 490, 90),
                                  text("past the view", 10, 492, 90)}));
  // A header strip under the banner and a list from under it.
  json header = node("image", 0, 50, 320, 40, {{"image", "images/panel.png"}});
  const auto list = [](double top, double bottom) {
    return node("tableview", 0, top, 320, bottom - top);
  };
  // A tab's column with its label.
  const auto tab = [](double size, double label_y, double label_x = 10) {
    json label = text("Checking", label_x, label_y, 33, 13);
    label["size"] = size;
    return node("group", 0, 430, 53, 50, {{"name", "tab"}},
                json::array({node("rect", 0, 430, 53, 50), label}));
  };
  struct Row {
    const char* what;
    json dump;
    V expected;
  } rows[] = {
      {"apart on one line",
       screen({text("SA Winners", 10, 100, 80), text("Win", 100, 100, 30)}),
       {}},
      {"run into each other",
       screen({text("Div. 1", 10, 100, 40), text("18,250", 45, 100, 40)}),
       {"texts overlap"}},
      {"closer than a space",
       screen({text("SA Winners", 10, 100, 80), text("Win", 91.9, 100, 30)}),
       {"texts touch"}},
      {"stacked lines sharing leading",
       screen({text("one", 10, 100, 60), text("two", 10, 117, 60)}),
       {}},
      {"stacked lines crossing letters",
       screen({text("one", 10, 100, 60), text("two", 10, 110, 60)}),
       {"texts overlap"}},
      {"hidden and transparent texts", screen({text("here", 10, 100, 100), hidden, faded}), {}},
      {"balls with their numbers, a badge on its ball", screen({ball(10, 100, "7"), slot}), {}},
      {"a number spilling onto the next ball",
       screen({node("group", 0, 100, 80, 28, {{"name", "row"}},
                    json::array({ball(10, 100, "100"), ball(40, 100)}))}),
       {"text on a ball", "text past its surface"}},
      {"a date beside a ball's box but clear of its circle",
       screen({ball(100, 100), text("date", 80, 86, 24)}),
       {}},
      {"a text on its panel", screen({panel, text("inside", 20, 210, 80)}), {}},
      {"a text past its panel",
       screen({panel, text("much too long", 20, 210, 110)}),
       {"text past its surface"}},
      {"a text past the screen's edge",
       screen({text("edge", 290, 100, 40)}),
       {"text past its surface"}},
      {"a fixed strip under the banner",
       screen({node("rect", 0, 45, 320, 40)}),
       {"under the banner"}},
      {"a header clear of the banner", screen({node("rect", 0, 50, 320, 40)}), {}},
      {"a button under the tab bar",
       screen({node("image", 10, 420, 60, 30)}),
       {"under the tab bar"}},
      {"scrolling content, clipped to its view", screen({scroll}), {}},
      {"an overlay's strip under the banner",
       screen({}, {node("rect", 0, 45, 320, 40)}),
       {"under the banner"}},
      {"a list from its header to the tab bar", screen({header, list(90, 430)}), {}},
      {"a list running on under the tab bar", screen({header, list(90, 480)}), {}},
      {"a list stopping short of the tab bar",
       screen({header, list(90, 400)}),
       {"band above the tab bar"}},
      {"a list hanging below its header", screen({header, list(110, 430)}), {"band above a list"}},
      {"a list under the banner with no header", screen({list(50, 430)}), {}},
      {"a list hanging below the banner", screen({list(70, 430)}), {"band above a list"}},
      {"a tab label large enough and clear of the edges", screen({}, {}, {tab(9, 462)}), {}},
      {"a tab label too small", screen({}, {}, {tab(7.5, 462)}), {"tab label too small"}},
      {"a tab label on the screen's bottom edge",
       screen({}, {}, {tab(10, 466)}),
       {"tab label near an edge"}},
      {"a tab label at its column's side",
       screen({}, {}, {tab(9, 462, 1)}),
       {"tab label near an edge"}},
  };
  for (const auto& row : rows) EXPECT_EQ(kinds(row.dump), row.expected) << row.what;
}

// Draw panels keep one inset, one line pitch and room above their balls; a panel whose number
// and date share a line has no pitch to compare.
TEST(LayoutCheck, DrawPanelsKeepOneInsetAndLinePitchAndRoomAboveTheirBalls) {
  // A panel at `top`, its number `inset` below the frame's top, its date `pitch` below that
  // (0: on the same line, further right), its first ball `room` below the lines.
  const auto panel = [](const std::string& id, double top, double inset, double pitch,
                        double room) {
    const double line = top + inset, date_y = line + pitch;
    json ball = node("group", 10, date_y + 20 + room, 28, 28, {{"name", "ball"}, {"id", "no1"}},
                     json::array({node("image", 10, date_y + 20 + room, 28, 28,
                                       {{"image", "images/circle_yellow.png"}})}));
    return node(
        "group", 0, top, 320, 100, {{"name", "panel"}, {"id", id}},
        json::array({node("roundedrect", 2, top, 316, 100, {{"name", "panel_frame"}}),
                     node("text", 70, line, 80, 20, {{"name", "draw_number"}, {"text", "No:1"}}),
                     node("text", pitch == 0 ? 160 : 70, date_y, 80, 20,
                          {{"name", "draw_date"}, {"text", "Date:1"}}),
                     ball}));
  };
  using V = std::vector<std::string>;
  struct Row {
    const char* what;
    std::vector<json> panels;
    V expected;
  } rows[] = {
      {"alike", {panel("1", 60, 3, 20.5, 2), panel("2", 170, 3, 20.5, 20)}, {}},
      {"one line beside two", {panel("1", 60, 3, 0, 2), panel("2", 170, 3, 20.5, 2)}, {}},
      {"a number on the frame's edge",
       {panel("1", 60, 3, 20.5, 2), panel("7", 170, 0, 20.5, 2)},
       {"panels differ"}},
      {"lines closer than the others'",
       {panel("1", 60, 3, 20.5, 2), panel("7", 170, 3, 16.5, 2)},
       {"panels differ"}},
      {"a ball where the date's box ends",
       {panel("1", 60, 3, 20.5, 2), panel("7", 170, 3, 20.5, 0)},
       {"balls against the lines"}},
  };
  for (const auto& row : rows) EXPECT_EQ(kinds(screen(row.panels)), row.expected) << row.what;
}

// The banner hangs from the physical screen's top edge and the tab bar stands on its bottom
// edge, on a screen taller than the content area (oy = 35).
TEST(LayoutCheck, TheBannerAndTheTabBarKeepToThePhysicalEdges) {
  const auto tall = [](double banner_y, double bar_y) {
    json top = json::array(
        {node("tabbar", 0, bar_y, 320, 50, {}, json::array({node("rect", 0, bar_y, 320, 50)})),
         node("rect", 0, banner_y, 320, 50, {{"name", "ad_banner"}})});
    json scene = json::array({node("rect", 0, -35, 320, 640)});
    return json{
        {"display", {{"W", 320.0}, {"H", 570.0}, {"ox", 0.0}, {"oy", 35.0}}},
        {"root",
         node("group", 0, 0, 320, 570, {},
              json::array({node("group", 0, 0, 320, 570, {}, scene), node("group", 0, 0, 0, 0),
                           node("group", 0, 0, 0, 0, {}, top), node("group", 0, 0, 0, 0)}))}};
  };
  EXPECT_EQ(kinds(tall(-35, 555)), std::vector<std::string>{});
  EXPECT_EQ(kinds(tall(0, 520)),
            (std::vector<std::string>{"banner off the top edge", "tab bar off the bottom edge"}));
}

// One screen, one ball size: across the views of a screen, whatever game each shows; an
// overlay's balls count for the overlay, and a badge on a ball is no ball.
TEST(LayoutCheck, AScreenShowsItsBallsAtOneSize) {
  const auto view = [](const std::string& scene, double size, json overlay = nullptr) {
    json b = node("image", 10, 100, size, size, {{"image", "images/circle_yellow.png"}});
    json badge = node("image", 10, 100, 20, 20, {{"image", "images/red.png"}});
    json d = screen({b, badge});
    d["scene"] = scene;
    d["overlay"] = overlay;
    return d;
  };
  const json a = view("scr_result_analyst", 26), b = view("scr_result_analyst", 26),
             c = view("scr_result_analyst", 22), home = view("scr_home", 30),
             over = view("scr_checking_draw", 28, "check_lotto_draw");
  using testing_support::ball_size_problems;
  EXPECT_TRUE(ball_size_problems({{"a", &a}, {"b", &b}, {"home", &home}, {"over", &over}}).empty());
  const auto problems = ball_size_problems({{"a", &a}, {"c", &c}, {"home", &home}});
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].kind, "balls of several sizes");
  EXPECT_NE(problems[0].detail.find("scr_result_analyst"), std::string::npos) << problems[0];

  // A group the rules leave out keeps its own size.
  json keno = screen({node(
      "group", 0, 200, 320, 160, {{"name", "panel"}, {"id", "7"}},
      json::array({node("image", 10, 210, 27, 27, {{"image", "images/circle_yellow.png"}})}))});
  keno["scene"] = "scr_home";
  keno["overlay"] = nullptr;
  EXPECT_TRUE(ball_size_problems({{"home", &home}, {"keno", &keno}}).empty());
  testing_support::LayoutRules strict;
  strict.own_ball_size.clear();
  EXPECT_EQ(ball_size_problems({{"home", &home}, {"keno", &keno}}, strict).size(), 1u);
}

// An image counts by what its art paints: a logo whose top band is clear may reach under the
// banner with that band, but not with its picture.
TEST(LayoutCheck, AnImageCountsByThePartItsArtPaints) {
  testing_support::LayoutRules rules;
  rules.image_ink = [](const std::string& image) -> std::optional<testing_support::InkFraction> {
    if (image == "logo/clear-top.png") return testing_support::InkFraction{0, 1.0 / 6, 1, 1};
    return std::nullopt;
  };
  const auto problems = [&](const std::string& image) {
    return layout_problems(screen({node("image", 100, 40, 120, 60, {{"image", image}})}), rules)
        .size();
  };
  EXPECT_EQ(problems("logo/clear-top.png"), 0u);  // paints from y 50 down
  EXPECT_EQ(problems("logo/unknown.png"), 1u);    // nothing known: its whole box counts
  rules.image_ink = [](const std::string&) {
    return std::optional<testing_support::InkFraction>({0, 0.1, 1, 1});  // paints from y 46
  };
  EXPECT_EQ(problems("logo/clear-top.png"), 1u);
}

}  // namespace
