// Every view of the headless tour (tools/tour.script), on every device preset and in every
// language: no text overlaps or touches another text or a ball, no text runs past the surface
// it is drawn on, and nothing but scrolling content lies under the banner or the tab bar.
// One app run per device and language walks the whole tour and dumps each view.
#include <SDL_image.h>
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

const std::vector<std::string> kDevices = {"iphone4", "iphone5", "ipad", "android-phone",
                                           "android-tablet"};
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

// The painted part of each image of the resource folder: the bounds of its pixels that are
// not fully transparent, read once per path.
std::function<std::optional<testing_support::InkFraction>(const std::string&)> image_ink() {
  auto known =
      std::make_shared<std::map<std::string, std::optional<testing_support::InkFraction>>>();
  return [known](const std::string& image) {
    auto [at, fresh] = known->try_emplace(image);
    if (!fresh) return at->second;
    SDL_Surface* loaded = IMG_Load((testing_support::resource_dir() / image).c_str());
    if (!loaded) return at->second;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return at->second;
    int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
    for (int y = 0; y < rgba->h; ++y) {
      const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
      for (int x = 0; x < rgba->w; ++x) {
        if (row[4 * x + 3] == 0) continue;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    }
    if (x1 >= 0) {
      const double w = rgba->w, h = rgba->h;
      at->second = testing_support::InkFraction{x0 / w, y0 / h, (x1 + 1) / w, (y1 + 1) / h};
    }
    SDL_FreeSurface(rgba);
    return at->second;
  };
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

  auto run = testing_support::run_lumbora(
      script, {.args = {"--device", device, "--language", language, "--seed", "7"}});
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  ASSERT_EQ(run.dumps.size(), dumps.size());

  std::map<std::string, const json*> by_name;
  for (size_t i = 0; i < dumps.size(); ++i) by_name[dumps[i]] = &run.dumps[i];
  const testing_support::LayoutRules rules{.image_ink = image_ink()};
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
// A 320 x 480 screen: a white background, the scene's nodes, the banner and the tab bar.
json screen(std::vector<json> scene_nodes, std::vector<json> overlay_nodes = {}) {
  json scene = json::array({node("rect", 0, 0, 320, 480)});
  for (auto& n : scene_nodes) scene.push_back(n);
  json top = json::array(
      {node("tabbar", 0, 430, 320, 50, {}, json::array({node("rect", 0, 430, 320, 50)})),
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
  // A scroll view whose content runs under the banner and past its own bottom edge.
  json scroll = node("scrollview", 0, 0, 320, 300, {},
                     json::array({text("row", 10, 10, 60), text("past the view", 10, 310, 90),
                                  text("past the view", 10, 312, 90)}));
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
