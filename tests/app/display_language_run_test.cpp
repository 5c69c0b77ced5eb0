// The display profile, tablet detection and language as the running app sets them, and the
// back key's exit dialog.
#include <gtest/gtest.h>

#include "tests/app/shell_run.hpp"

using shell_test::named;
using shell_test::run_offline;

namespace {

TEST(ShellDisplay, ProfileAndTabletFromModelAndPixels) {
  struct Case {
    const char* model;
    const char* pixels;
    double W, H;
    bool tablet;
  };
  const Case cases[] = {
      {"iPad", "768x1024", 360, 480, true},  // an iPad at any size; 1024 high
      {"iPad mini", "640x960", 360, 480, false},
      {"iPhone", "640x960", 320, 480, false},      // exactly 960 high
      {"iPhone", "640x1136", 320, 568, true},      // 1136 high counts as a tablet
      {"Nexus 5", "1080x1920", 320, 570, true},    // 1.78
      {"Galaxy", "500x860", 320, 512, false},      // exactly 1.72
      {"Nexus 7", "600x960", 320, 512, false},     // 1.6
      {"Galaxy Tab", "1024x600", 320, 512, true},  // exactly 1024 wide
      {"Galaxy Tab", "1023x600", 320, 512, false},
      {"Phone", "576x1023", 320, 570, false},  // 1023 high: not yet a tablet
  };
  for (const auto& c : cases) {
    auto run = run_offline("dump s.json\nquit\n", {"--model", c.model, "--pixels", c.pixels});
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    const auto& d = run.dump()["display"];
    SCOPED_TRACE(std::string(c.model) + " " + c.pixels);
    EXPECT_EQ(d["W"], c.W);
    EXPECT_EQ(d["H"], c.H);
    EXPECT_EQ(d["isTablet"], c.tablet);
    EXPECT_NEAR(d["GUIScale"].get<double>(), c.tablet ? 0.7 : 1.0, 1e-6);
  }
}

TEST(ShellDisplay, MarginsCentreTheContentArea) {
  // 1000×1600 is 1.6: 320×512 scaled by 3.125 fills it exactly; 1080×1600 leaves side margins.
  auto exact = run_offline("dump s.json\nquit\n", {"--model", "Phone", "--pixels", "1000x1600"});
  auto wide = run_offline("dump s.json\nquit\n", {"--model", "Phone", "--pixels", "1080x1600"});
  ASSERT_EQ(exact.exit_code, 0) << exact.stderr_text;
  ASSERT_EQ(wide.exit_code, 0) << wide.stderr_text;
  EXPECT_EQ(exact.dump()["display"]["ox"], 0);
  EXPECT_EQ(exact.dump()["display"]["oy"], 0);
  EXPECT_NEAR(wide.dump()["display"]["ox"].get<double>(), (1080 / 3.125 - 320) / 2, 1e-3);
  EXPECT_EQ(wide.dump()["display"]["oy"], 0);
}

// One run per device preference: the code picked, the two log lines, and the exit dialog in
// that language, which "Cancel" closes leaving the screen as it was.
TEST(ShellLanguage, PickLogAndExitDialogPerPreference) {
  struct Case {
    const char* pref;  // nullptr: the device reports none
    const char* lang;
  };
  const Case cases[] = {
      {"zh-Hant-TW", "zh-Hant"}, {"zh-Hant-HK", "zh-Hant"},
      {"zh-HK", "zh-Hant"},      {"zh_TW", "zh-Hant"},
      {"zh_HK", "zh-Hant"},      {"zh-Hans-CN", "zh-Hans"},
      {"zh-Hans-HK", "zh-Hans"}, {"zh-CN", "en"},
      {"zh_CN", "en"},           {"zh", "en"},
      {"en-AU", "en"},           {"fr-FR", "en"},
      {"ja-JP", "en"},           {nullptr, "en"},
  };
  struct Texts {
    const char* title;
    const char* message;
  };
  const std::map<std::string, Texts> dialog = {
      {"en", {"Exit the Application", "Really Want to Exit?"}},
      {"zh-Hant", {"退出應用程序", "真的要退出"}},
      {"zh-Hans", {"退出应用程序", "真的要退出"}},
  };
  const char* script =
      "wait 3000\n"
      "dump before.json\n"
      "key back\n"
      "dump dialog.json\n"
      "tap text=Cancel\n"
      "dump after.json\n"
      "quit\n";
  for (const auto& c : cases) {
    std::vector<std::string> args;
    if (c.pref) args = {"--language", c.pref};
    auto run = run_offline(script, args);
    SCOPED_TRACE(c.pref ? c.pref : "(no preference)");
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    const auto& before = run.dump(0);
    const auto& shown = run.dump(1);
    const auto& after = run.dump(2);
    EXPECT_EQ(before["lang"], c.lang);
    EXPECT_EQ(shell_test::count_log(before, std::string(" loc_lang :") + (c.pref ? c.pref : "")),
              1u);
    EXPECT_EQ(shell_test::count_log(before, std::string(" lang :") + c.lang), 1u);

    auto alerts = named(shown, "alert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(shell_test::texts_under(*named(shown, "alert_title").at(0)),
              std::vector<std::string>{dialog.at(c.lang).title});
    EXPECT_EQ(shell_test::texts_under(*named(shown, "alert_message").at(0)),
              std::vector<std::string>{dialog.at(c.lang).message});
    std::vector<std::string> buttons;
    for (const auto* b : named(shown, "alert_button"))
      for (auto& t : shell_test::texts_under(*b)) buttons.push_back(t);
    EXPECT_EQ(buttons, (std::vector<std::string>{"OK", "Cancel"}));

    EXPECT_TRUE(named(after, "alert").empty());
    EXPECT_EQ(after["scene"], before["scene"]);
    EXPECT_EQ(after["root"], before["root"]);
  }
}

// Without --language the preference is the locale's, as a phone would report it; --language
// wins over it. The one face the run opens follows the language picked: Simplified Chinese
// takes the collection's SC face.
TEST(ShellLanguage, LocaleFallbackAndTheFaceThatFollowsTheLanguage) {
  using Locale = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    std::vector<std::string> args;
    Locale locale;
    const char* loc_lang;
    const char* lang;
    const char* face;
  };
  const char* tc = "Noto Sans CJK TC";
  const char* sc = "Noto Sans CJK SC";
  const Case cases[] = {
      {{}, {{"LANG", "zh_TW.UTF-8"}}, "zh-Hant-TW", "zh-Hant", tc},
      {{}, {{"LANG", "zh_CN.UTF-8"}}, "zh-Hans-CN", "zh-Hans", sc},
      {{}, {{"LC_MESSAGES", "en_AU.UTF-8"}, {"LANG", "zh_HK.UTF-8"}}, "en-AU", "en", tc},
      {{}, {{"LC_ALL", "C"}, {"LANG", "zh_TW.UTF-8"}}, "", "en", tc},
      {{}, {}, "", "en", tc},
      {{"--language", "en-AU"}, {{"LANG", "zh_CN.UTF-8"}}, "en-AU", "en", tc},
      {{"--language", "zh-Hans-CN"}, {{"LANG", "zh_TW.UTF-8"}}, "zh-Hans-CN", "zh-Hans", sc},
      {{"--language", "zh-Hant-TW"}, {}, "zh-Hant-TW", "zh-Hant", tc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.loc_lang) + " " + std::to_string(c.locale.size()));
    auto run = testing_support::run_lumbora("wait 3000\ndump s.json\nquit\n",
                                            {.args = c.args, .locale = c.locale});
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    const auto& d = run.dump();
    EXPECT_EQ(d["lang"], c.lang);
    EXPECT_EQ(shell_test::count_log(d, std::string(" loc_lang :") + c.loc_lang), 1u);
    EXPECT_EQ(shell_test::count_log(d, std::string(" lang :") + c.lang), 1u);
    EXPECT_EQ(shell_test::count_log(d, std::string("font: ") + c.face + " bold (", true), 1u);
    EXPECT_EQ(shell_test::count_log(d, "font: ", true), 1u);  // one face chosen, no other note
  }
}

TEST(ShellExitDialog, OnePressOneDialogAndOkQuitsAtOnce) {
  auto run = run_offline(
      "wait 100\n"
      "key back\n"
      "key back\n"
      "dump twice.json\n"
      "tap text=OK\n"
      "dump never.json\n"
      "quit\n");
  EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
  ASSERT_EQ(run.dumps.size(), 2u);
  EXPECT_EQ(named(run.dump(0), "alert").size(), 1u);
  // The app quit on "OK": the rest of the script never ran.
  EXPECT_TRUE(run.dumps[1].is_null());
}

TEST(ShellExitDialog, CancelDuringLoadingKeepsTheLoadingScene) {
  auto run = run_offline(
      "wait 500\n"
      "key back\n"
      "tap text=Cancel\n"
      "dump s.json\n"
      "key back\n"
      "dump again.json\n"
      "quit\n");
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  EXPECT_EQ(run.dump(0)["scene"], "scene_play");
  EXPECT_TRUE(named(run.dump(0), "alert").empty());
  EXPECT_FALSE(shell_test::with_text(run.dump(0), "Loading Data....!").empty());
  // After a "Cancel" the next press opens the dialog again.
  EXPECT_EQ(named(run.dump(1), "alert").size(), 1u);
}

TEST(ShellExitDialog, OpenedDuringLoadingItStillAnswersOnceLastDrawHasTakenOver) {
  auto run = run_offline(
      "wait 500\n"
      "key back\n"
      "wait 3000\n"
      "dump over_home.json\n"
      "tap text=Cancel\n"
      "key back\n"
      "dump again.json\n"
      "tap text=OK\n"
      "dump never.json\n"
      "quit\n");
  EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
  ASSERT_EQ(run.dumps.size(), 3u);
  EXPECT_EQ(run.dump(0)["scene"], "scr_home");
  EXPECT_EQ(named(run.dump(0), "alert").size(), 1u);
  // "Cancel" was heard although the loading scene that was current is gone: the key opens the
  // dialog again, and "OK" quits.
  EXPECT_EQ(named(run.dump(1), "alert").size(), 1u);
  EXPECT_TRUE(run.dumps[2].is_null());
}

}  // namespace

namespace {

// Where the first log line that begins with `prefix` stands; the log's size when none does.
size_t log_index(const nlohmann::json& dump, std::string_view prefix) {
  const auto& log = dump.at("log");
  for (size_t i = 0; i < log.size(); ++i)
    if (std::string_view(log[i].get_ref<const std::string&>()).starts_with(prefix)) return i;
  return log.size();
}

TEST(ShellPlatform, StatusBarHiddenAndSystemBarsByPlatformAndApiLevelInStartUpOrder) {
  struct Case {
    std::vector<std::string> args;
    const char* bars;
  };
  const Case cases[] = {
      {{"--platform", "Android", "--api-level", "18"}, "lowProfile"},
      {{"--platform", "Android", "--api-level", "19"}, "immersiveSticky"},
      {{"--platform", "iOS"}, "immersiveSticky"},
  };
  for (const auto& c : cases) {
    auto run = run_offline("settle 5000\ndump s.json\nquit\n", c.args);
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    const auto& d = run.dump();
    SCOPED_TRACE(c.bars);
    EXPECT_EQ(shell_test::count_log(d, "system: hide_status_bar"), 1u);
    EXPECT_EQ(shell_test::count_log(d, std::string("system: system_bars ") + c.bars), 1u);
    EXPECT_EQ(shell_test::count_log(d, "system: audio_mix ambient"), 1u);
    // The steps that leave a trace, in start-up order: the status bar, the system bars, the
    // audio mix, the language, the advertising service, and only then the feed requests of
    // the loading scene.
    const char* const order[] = {"system: hide_status_bar",
                                 "system: system_bars",
                                 "system: audio_mix",
                                 " loc_lang :",
                                 " lang :",
                                 "ads: init ",
                                 "Network error!"};
    for (size_t i = 1; i < std::size(order); ++i)
      EXPECT_LT(log_index(d, order[i - 1]), log_index(d, order[i])) << order[i];
  }
}

}  // namespace
