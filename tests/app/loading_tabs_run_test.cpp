// The loading scene, the tab bar and the advertisement policy of tab presses, run as a black box.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/build_settings.hpp"
#include "engine/core/random.hpp"
#include "engine/files/files.hpp"
#include "tests/app/shell_run.hpp"
#include "tests/support/paths.hpp"

namespace fs = std::filesystem;
using shell_test::count_log;
using shell_test::named;
using shell_test::run_offline;
using shell_test::with_text;

namespace {

constexpr const char* kLoading = "Loading Data....!";

// A node by that name anywhere in the dump counts as on, so a scene that merely hid its indicator
// but kept the node would still read as on.
bool indicator_on(const nlohmann::json& dump) {
  return !named(dump, "activity_indicator").empty();
}

// The waits place the dumps on both sides of the switch: 100 + 2899 = 2999 ms must still show the
// loading scene, and 1 ms more must show Last Draw. The settle gives the failing requests time to
// end before the log is counted. It must not move the scene's clock, or the second dump would
// already be past 3000.
TEST(LoadingScene, OfflineLaunchShowsLoadingFor3000MsThenLastDraw) {
  auto run = run_offline(
      "wait 100\n"
      "dump at100.json\n"
      "wait 2899\n"
      "settle 5000\n"
      "dump at2999.json\n"
      "wait 1\n"
      "dump at3000.json\n"
      "quit\n");
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  for (size_t i : {0u, 1u}) {
    const auto& d = run.dump(i);
    EXPECT_EQ(d["scene"], "scene_play");
    auto text = with_text(d, kLoading);
    ASSERT_EQ(text.size(), 1u) << i;
    const auto& t = *text[0];
    // The text is placed by its centre, so half its own size is added to its corner. With H = 570
    // the centre belongs at 285 + 80 = 365, whatever the text's height.
    const double W = d["display"]["W"], H = d["display"]["H"];
    EXPECT_NEAR(t["x"].get<double>() + t["w"].get<double>() / 2, W / 2, 0.01);
    EXPECT_NEAR(t["y"].get<double>() + t["h"].get<double>() / 2, H / 2 + 80, 0.01);
    EXPECT_TRUE(indicator_on(d)) << i;
  }
  const auto& last = run.dump(2);
  EXPECT_EQ(last["scene"], "scr_home");
  EXPECT_TRUE(with_text(last, kLoading).empty());
  EXPECT_FALSE(indicator_on(last));
  // The count is exact, so a failure logged twice is caught here as well as one left unlogged.
  EXPECT_EQ(count_log(last, "Network error!"), 13u);
  // Failed requests change nothing: the documents folder holds exactly the seed copies.
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(run.documents)) {
    ++files;
    const auto name = entry.path().filename();
    EXPECT_EQ(engine::read_file(entry.path()),
              engine::read_file(testing_support::resource_dir() / name))
        << name;
  }
  // The loop above would also pass on an empty folder or one lacking some seeds; the count rules
  // that out.
  EXPECT_EQ(files, 20u);
}

struct TabLook {
  std::string image, label;
};
// Looks come back in the order of the dump's tab nodes and count from 0, while a script's tab#n
// counts from 1: tab#3 is element 2. The icon size is checked here, so each test that reads its
// tabs this way checks it too.
std::vector<TabLook> tabs_of(const nlohmann::json& dump) {
  std::vector<TabLook> out;
  for (const auto* tab : named(dump, "tab")) {
    TabLook look;
    // Children are told apart by type and not by position, so the order of icon and label in the
    // tree doesn't matter. A tab without one of them leaves that string empty.
    for (const auto& child : tab->at("children")) {
      if (child["type"] == "image") {
        look.image = child["image"];
        EXPECT_EQ(child["w"], 32);
        EXPECT_EQ(child["h"], 32);
      }
      if (child["type"] == "text") look.label = child["text"];
    }
    out.push_back(look);
  }
  return out;
}

// The images of unpressed tabs, left to right. They are compared letter by letter with the dump's,
// so a name changed here alone makes marked_tab take that tab for a marked one.
const char* const kImages[] = {"assets/tabhome.png",   "assets/tabInfo.png",
                               "assets/tabFee.png",    "assets/tabAnalyis.png",
                               "assets/tabSearch.png", "assets/tabhot.png"};

// The tab marked in a dump (-1: none), told by its pressed image.
int marked_tab(const nlohmann::json& dump) {
  // Each tab is compared with the entry of kImages at its own position, so a dump may hold at most
  // six tabs. The first difference decides: were two tabs lit, the left one would be returned. No
  // tabs at all also gives -1, so tests that depend on -1 need to know that the bar is there.
  const auto tabs = tabs_of(dump);
  for (size_t t = 0; t < tabs.size(); ++t)
    if (tabs[t].image != kImages[t]) return static_cast<int>(t);
  return -1;
}

// The press comes at 500 ms and the next dump at 500 + 2500 = 3000, so the tab's screen must
// neither cancel nor restart the loading timer. The last press shows that the bar still marks tabs
// after the switch has cleared the mark.
TEST(LoadingScene, TabPressedDuringLoadingOpensAtOnceAndLastDrawStillFollows) {
  auto run = run_offline(
      "wait 500\n"
      "tap name=tab#3\n"
      "dump pressed.json\n"
      "wait 2500\n"
      "dump after.json\n"
      "tap name=tab#5\n"
      "dump later.json\n"
      "quit\n");
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  EXPECT_EQ(run.dump(0)["scene"], "scr_checking_draw");
  EXPECT_EQ(marked_tab(run.dump(0)), 2);
  EXPECT_TRUE(with_text(run.dump(0), kLoading).empty());
  EXPECT_EQ(run.dump(1)["scene"], "scr_home");
  EXPECT_FALSE(indicator_on(run.dump(1)));
  EXPECT_EQ(marked_tab(run.dump(1)), -1) << "the Checking tab must not stay lit over Last Draw";
  EXPECT_EQ(run.dump(2)["scene"], "scr_favourite");
  EXPECT_EQ(marked_tab(run.dump(2)), 4);
}

// The counterpart of the test above: here the pressed tab belongs to the very screen the timer
// opens, so its mark must survive the switch that clears another tab's.
TEST(LoadingScene, LastDrawPressedDuringLoadingStaysMarkedAfterTheSwitch) {
  auto run = run_offline("wait 500\ntap name=tab#1\nwait 2500\ndump after.json\nquit\n");
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  EXPECT_EQ(run.dump()["scene"], "scr_home");
  EXPECT_EQ(marked_tab(run.dump()), 0);
}

TEST(LoadingScene, ExitEventClosesTheDatabaseOnlyWhileTheLoadingSceneExists) {
  auto loading = run_offline("wait 100\nexit\ndump s.json\nquit\n");
  ASSERT_EQ(loading.exit_code, 0) << loading.stderr_text;
  // The dump comes after the exit line in the script, so the exit event by itself doesn't end the
  // run; quit does.
  EXPECT_EQ(count_log(loading.dump(), "db.sqlite: closed on exit"), 1u);
  // Once the Last Draw screen has replaced the loading scene, its handler is gone.
  auto home = run_offline("wait 3000\nexit\ndump s.json\nquit\n");
  ASSERT_EQ(home.exit_code, 0) << home.stderr_text;
  EXPECT_EQ(home.dump()["scene"], "scr_home");
  EXPECT_EQ(count_log(home.dump(), "db.sqlite: closed on exit"), 0u);
}

TEST(TabBar, SixTabsLabelledInEachLanguageAlongThePhysicalBottom) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"en-AU", {"Last Draw", "Result", "Checking", "Analysis", "My Favourite", "Hot Num."}},
      {"zh-Hant-TW", {"最新派彩", "過往派彩", "核對", "結果分析", "心水組合", "熱門號碼"}},
      {"zh-Hans-CN", {"最新派彩", "过往派彩", "核对", "结果分析", "心水组合", "热门号码"}},
  };
  for (const auto& [pref, labels] : cases) {
    // 1080×2160 letterboxes 320×570 with a top and bottom margin of 35 units.
    auto run = run_offline("wait 100\ndump loading.json\nwait 2900\ndump home.json\nquit\n",
                           {"--language", pref, "--model", "Pixel", "--pixels", "1080x2160"});
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    SCOPED_TRACE(pref);
    // One dump during loading and one on Last Draw: the bar must look the same in both scenes.
    for (size_t i : {0u, 1u}) {
      const auto& d = run.dump(i);
      auto tabs = tabs_of(d);
      ASSERT_EQ(tabs.size(), 6u);
      for (size_t t = 0; t < 6; ++t) {
        EXPECT_EQ(tabs[t].label, labels[t]);
        EXPECT_EQ(tabs[t].image, kImages[t]) << "no tab is marked until pressed";
      }
      auto bars = named(d, "tabbar");
      ASSERT_EQ(bars.size(), 1u);
      // The scale is 1080 / 320 = 3.375 pixels a unit, so the screen is 2160 / 3.375 = 640 units
      // high and (640 - 570) / 2 = 35 are left over at each end. The bar's top is then 570 - 50 +
      // 35 = 555, which is 50 units above the physical bottom at 605.
      const double H = d["display"]["H"], oy = d["display"]["oy"];
      EXPECT_NEAR(oy, 35, 0.01);
      EXPECT_NEAR((*bars[0])["y"].get<double>(), H - 50 + oy, 0.01);
      EXPECT_EQ((*bars[0])["x"], 0);
      EXPECT_EQ((*bars[0])["w"], d["display"]["W"]);
    }
  }
}

TEST(TabBar, LabelsShareOneReadableSizeAndStayClearOfTheirTabsEdgesInEveryLanguageAndProfile) {
  for (const char* device :
       {"iphone4", "iphone5", "ipad", "android-phone", "android-tablet", "720x1440", "1080x2400"}) {
    for (const char* pref : {"en-AU", "zh-Hant-TW", "zh-Hans-CN"}) {
      SCOPED_TRACE(std::string(device) + " " + pref);
      // Sizes such as 720x1440 are told from profile names by their letter x, so a profile added
      // to the list must not have an x in its name.
      const bool pixels = std::string(device).find('x') != std::string::npos;
      auto run = run_offline("wait 100\ndump s.json\nquit\n",
                             {pixels ? "--pixels" : "--device", device, "--language", pref});
      ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
      const auto tabs = named(run.dump(), "tab");
      ASSERT_EQ(tabs.size(), 6u);
      // The labels are pointers into the run's own dump, as the tabs are, so run has to outlive
      // them.
      std::vector<const nlohmann::json*> labels;
      for (const auto* tab : tabs)
        for (const auto& child : tab->at("children"))
          if (child["type"] == "text") labels.push_back(&child);
      ASSERT_EQ(labels.size(), 6u);
      const auto& bar = *named(run.dump(), "tabbar")[0];
      const auto& display = run.dump()["display"];
      // Heights count from the top of the letterboxed area, so the physical bottom lies oy below
      // H.
      const double screen_bottom = display["H"].get<double>() + display["oy"].get<double>();
      // The right edge of the column before, 0 for the first. Each column must start there and the
      // last must end at the bar's width, which together leave no gap and no overlap.
      double right = 0;
      for (size_t i = 0; i < 6; ++i) {
        const auto& tab = *tabs[i];
        const auto& label = *labels[i];
        const double x = label["x"], w = label["w"], y = label["y"], h = label["h"];
        // One type size for all, 9 points or more.
        EXPECT_EQ(label["size"], (*labels[0])["size"]) << label["text"];
        EXPECT_GE(label["size"].get<double>(), 9) << label["text"];
        // Inside its own column with 3 units to spare at both sides and above the screen's
        // bottom edge, which the bar stands on.
        EXPECT_GE(x, tab["x"].get<double>() + 3 - 0.01) << label["text"];
        EXPECT_LE(x + w, tab["x"].get<double>() + tab["w"].get<double>() - 3 + 0.01)
            << label["text"];
        EXPECT_LE(y + h, screen_bottom - 3 + 0.01) << label["text"];
        // The columns fill the bar, side by side, left to right.
        EXPECT_NEAR(tab["x"].get<double>(), right, 0.01) << label["text"];
        right = tab["x"].get<double>() + tab["w"].get<double>();
      }
      EXPECT_NEAR(right, bar["w"].get<double>(), 0.01);
    }
  }
}

TEST(TabBar, PressedImagesAndTheColdImageOfTheSixthTab) {
  auto run = run_offline(
      "wait 3000\n"
      "press name=tab#6\n"
      "dump hot.json\n"
      "release name=tab#6\n"
      "tap name=tab#1\n"
      "dump home.json\n"
      "quit\n");
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  // The dump falls between press and release, so the image and the scene show that a tab acts when
  // it is pressed, without waiting for the release.
  auto hot = tabs_of(run.dump(0));
  ASSERT_EQ(hot.size(), 6u);
  EXPECT_EQ(hot[5].image, "assets/tabcold.png");
  EXPECT_EQ(hot[0].image, "assets/tabhome.png");
  EXPECT_EQ(run.dump(0)["scene"], "scr_hot_number");
  auto home = tabs_of(run.dump(1));
  EXPECT_EQ(home[0].image, "assets/tabhome-down.png");
  // Pressing another tab gives the sixth its ordinary image back: the mark moves and doesn't add
  // up.
  EXPECT_EQ(home[5].image, "assets/tabhot.png");
  EXPECT_EQ(run.dump(1)["scene"], "scr_home");
}

TEST(TabBar, StaysOnTopOfAnOverlayAndTakesItsTouches) {
  // The first prize button in tree order: the Powerball panel's, on screen.
  auto run = run_offline(
      "wait 3000\n"
      "tap name=btn_prize#1\n"
      "wait 600\n"
      "dump overlay.json\n"
      "tap name=tab#2\n"
      "dump result.json\n"
      "quit\n");
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  const auto& d = run.dump(0);
  ASSERT_FALSE(d["overlay"].is_null());
  // The stage's layers bottom to top: scenes, overlay, top layer (the tab bar), dialogs.
  const auto& layers = d["root"]["children"];
  ASSERT_EQ(layers.size(), 4u);
  EXPECT_FALSE(layers[1]["children"].empty()) << "the overlay is open";
  // Nodes may have no name, hence the lookup with an empty default. The bar may stand anywhere
  // among the layer's children.
  bool bar_on_top_layer = false;
  for (const auto& n : layers[2]["children"]) bar_on_top_layer |= n.value("name", "") == "tabbar";
  EXPECT_TRUE(bar_on_top_layer);
  EXPECT_EQ(run.dump(1)["scene"], "scr_drawhistory");
  // The tab press does two things at once: it closes the overlay and changes the scene beneath it.
  EXPECT_TRUE(run.dump(1)["overlay"].is_null());
}

// Interstitial requests after the start, one count per press.
struct AdCalls {
  size_t load = 0, show = 0;
};
// Matched by prefix, so the unit identifier at the end of the line doesn't matter. The totals run
// from the start of the log; what one press caused is the difference between two dumps.
AdCalls ad_calls(const nlohmann::json& dump) {
  return {count_log(dump, "ads: load interstitial", true),
          count_log(dump, "ads: show interstitial", true)};
}

// A draw of 1 on Android either shows the interstitial that is loaded or, if there is none, asks
// for one, so such draws alternate: three of them give show, load, show. Other draws, and all
// presses on iOS, must ask for nothing. The test repeats the app's draws with its own generator,
// so one extra random number drawn by the app would shift every later expectation.
TEST(AdPolicy, InterstitialAskedForExactlyOnPressesThatDrawOneAndOnlyOnAndroid) {
  constexpr uint64_t kSeed = 20261222;
  constexpr int kPresses = 15;
  std::string script = "wait 3000\ndump start.json\n";
  // Result and Analysis in turn: their screens draw no random numbers of their own.
  for (int i = 0; i < kPresses; ++i)
    script += "tap name=tab#" + std::to_string(i % 2 ? 2 : 4) + "\nwait 200\ndump p" +
              std::to_string(i) + ".json\n";
  script += "quit\n";

  // The same generator, seeded alike, makes the same draws: one per press, on every platform.
  engine::Random random(kSeed);
  std::vector<int> draws;
  for (int i = 0; i < kPresses; ++i) draws.push_back(random.between(1, 3));
  // The seed must give some draws of 1 and some others, or one branch of the check below would go
  // untested. A new seed or number of presses has to pass this first.
  ASSERT_NE(std::count(draws.begin(), draws.end(), 1), 0);
  ASSERT_NE(std::count(draws.begin(), draws.end(), 1), kPresses);

  for (const char* platform : {"Android", "iOS"}) {
    SCOPED_TRACE(platform);
    auto run = run_offline(script, {"--platform", platform, "--seed", std::to_string(kSeed)});
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    const bool android = std::string(platform) == "Android";
    // Start-up's listener asked for one interstitial when the service had initialised.
    AdCalls before = ad_calls(run.dump(0));
    EXPECT_EQ(before.load, 1u);
    EXPECT_EQ(before.show, 0u);
    bool loaded = true;  // that first one has arrived by the first press
    for (int i = 0; i < kPresses; ++i) {
      // Dump 0 is start.json, so press i is found in dump i + 1.
      AdCalls now = ad_calls(run.dump(i + 1));
      size_t loads = now.load - before.load, shows = now.show - before.show;
      if (android && draws[i] == 1) {
        EXPECT_EQ(shows, loaded ? 1u : 0u) << "press " << i;
        EXPECT_EQ(loads, loaded ? 0u : 1u) << "press " << i;
        // Showing uses up the loaded interstitial and asking brings a new one, which the 200 ms
        // after each press leave time to arrive.
        loaded = !loaded;
      } else {
        EXPECT_EQ(loads + shows, 0u) << "press " << i << " drew " << draws[i];
      }
      before = now;
    }
    if (!android) {
      // The log of the last dump covers all the presses: on iOS the service isn't even asked
      // whether an interstitial is ready.
      EXPECT_EQ(count_log(run.dump(kPresses), "ads: is_loaded", true), 0u);
    }
  }
}

}  // namespace

namespace {

TEST(AdListener, LoadsBothUnitsOnInitAndShowsTheBannerAtTheTop) {
  // Three different made-up identifiers, so that the log lines show each one reaching its own call
  // and none swapped.
  const std::vector<std::string> overrides = {
      "--ad-app-id", "app~7", "--banner-unit-id", "banner/8", "--interstitial-unit-id", "inter/9"};
  auto run = run_offline("wait 1000\ndump s.json\nquit\n", overrides);
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  const auto& d = run.dump();
  EXPECT_EQ(count_log(d, "ads: init app~7 test_mode=false"), 1u);
  EXPECT_EQ(count_log(d, "ads: load banner banner/8"), 1u);
  EXPECT_EQ(count_log(d, "ads: load interstitial inter/9"), 1u);
  EXPECT_EQ(count_log(d, "ads: show banner top"), 1u);
  EXPECT_EQ(count_log(d, "ads: show interstitial", true), 0u)
      << "an interstitial waits for a tab press";
  auto banner = named(d, "ad_banner");
  ASSERT_EQ(banner.size(), 1u);
  // The banner stands at the physical top, above the letterboxed area's origin: with a margin of
  // 35 units its y is -35.
  EXPECT_NEAR((*banner[0])["y"].get<double>(), -d["display"]["oy"].get<double>(), 0.01);

  // Without the flags, the identifiers baked into the build.
  auto built_in = run_offline("wait 1000\ndump s.json\nquit\n");
  ASSERT_EQ(built_in.exit_code, 0) << built_in.stderr_text;
  // The expected lines are put together from the build's own constants, so the test holds for a
  // build with other identifiers.
  EXPECT_EQ(count_log(built_in.dump(),
                      std::string("ads: init ") + app::build::kAdAppId + " test_mode=false"),
            1u);
  EXPECT_EQ(count_log(built_in.dump(),
                      std::string("ads: load interstitial ") + app::build::kInterstitialUnitId),
            1u);
}

}  // namespace
