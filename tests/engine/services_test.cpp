/*
 * Checks the advertising, sharing and system services on a desktop, mainly through the log lines
 * and callbacks they produce. The advertising tests move their timers by hand, so each delivery
 * delay passes exactly when a test says so. The log is shared by the whole program: tests that
 * read it clear it first, and those that silence its echo turn it back on at the end. One sharing
 * test also starts SDL's video part, because it reads the clipboard.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/device/device.hpp"
#include "engine/device/services.hpp"
#include "engine/display/node.hpp"
#include "engine/time/timers.hpp"

using namespace engine;

namespace {

// Compares whole lines, so a line with anything added before or after does not count.
bool has_line(const std::string& line) {
  for (const auto& l : log_lines()) {
    if (l == line) return true;
  }
  return false;
}

// An iPhone 5 showing a 320 × 480 content area: letterboxed above and below.
const DeviceInfo kDevice = *device_preset("iphone5");

// An advertising stand-in on its own timers, with a listener that records what it hears and
// (like the app) loads both units once initialised.
struct AdsFixture {
  // Declared before ads, which is given the layer, timers and display; being last, ads is also
  // destroyed before them.
  Group top;
  Timers timers;
  Display display{kDevice};
  Ads ads;
  std::vector<std::string> heard;
  int64_t now = 0;

  explicit AdsFixture(bool loads_succeed) : ads(top, timers, display, loads_succeed) {
    set_log_echo(false);
    clear_log();
    // Starts the timers at the same zero as now, so delays count from there.
    timers.set_now(0);
    ads.init(
        "app-1",
        [this](const AdEvent& ev) {
          // Gives "init" for an event without a type and "loaded banner" for one with a type.
          heard.push_back(ev.phase + (ev.type.empty() ? "" : " " + ev.type));
          if (ev.phase == "init") {
            // The loads are asked for while the timers are firing init, so new timers are added in
            // the middle of that run.
            ads.load("banner", "banner-unit");
            ads.load("interstitial", "inter-unit");
          }
        },
        false);
  }
  ~AdsFixture() { set_log_echo(true); }
  void run_ms(double ms) {
    // fire_due takes an absolute time in microseconds, so the milliseconds are added to a running
    // total.
    now += static_cast<int64_t>(ms * 1000);
    timers.fire_due(now);
  }
  size_t banners() const {
    size_t n = 0;
    // The comparison counts as 1 or 0, so n is the number of banner nodes under the layer.
    for (const auto& child : top.children()) n += child->name == "ad_banner";
    return n;
  }
};

}  // namespace

TEST(Ads, TheListenerHearsInitialisedThenLoadedAfterShortDelays) {
  AdsFixture f(true);
  EXPECT_TRUE(f.heard.empty());  // nothing is heard during the call itself
  f.run_ms(Ads::kDeliveryMs);
  EXPECT_EQ(f.heard, std::vector<std::string>{"init"});
  // Init takes one delivery delay and the loads it sets off take another, so the units arrive
  // after two.
  EXPECT_FALSE(f.ads.is_loaded("banner"));  // asked for, not yet there
  f.run_ms(Ads::kDeliveryMs);
  EXPECT_EQ(f.heard, (std::vector<std::string>{"init", "loaded banner", "loaded interstitial"}));
  EXPECT_TRUE(f.ads.is_loaded("banner"));
  EXPECT_TRUE(f.ads.is_loaded("interstitial"));
  EXPECT_TRUE(has_line("ads: init app-1 test_mode=false"));
  EXPECT_TRUE(has_line("ads: load banner banner-unit"));
  EXPECT_TRUE(has_line("ads: load interstitial inter-unit"));
}

TEST(Ads, FailingLoadsReportFailureAndLeaveNothingLoaded) {
  AdsFixture f(false);
  // One run covers both delays: init fires at the first, and the loads count from that moment, not
  // from the end of the run, so their failures are due exactly at the second.
  f.run_ms(2 * Ads::kDeliveryMs);
  EXPECT_EQ(f.heard, (std::vector<std::string>{"init", "failed banner", "failed interstitial"}));
  EXPECT_FALSE(f.ads.is_loaded("banner"));
  EXPECT_FALSE(f.ads.is_loaded("interstitial"));
  f.ads.show("banner");
  f.ads.show("interstitial");
  EXPECT_EQ(f.banners(), 0u);
  // The request is logged even though nothing was loaded and no banner appeared.
  EXPECT_TRUE(has_line("ads: show banner top"));
}

TEST(Ads, TheBannerIsOneStripAtTheTopUntilHidden) {
  AdsFixture f(true);
  f.ads.show("banner");  // not loaded yet: nothing to show
  EXPECT_EQ(f.banners(), 0u);
  f.run_ms(2 * Ads::kDeliveryMs);
  f.ads.show("banner");
  // Showing the banner again must not add a second strip.
  f.ads.show("banner");
  ASSERT_EQ(f.banners(), 1u);
  // Across the whole screen, from its physical top edge.
  ASSERT_GT(f.display.oy(), 0);
  // Stage coordinates start at the content area, so the physical corner is at (-ox, -oy) and the
  // full width is W plus a margin on either side.
  Rect b = f.top.child(0).stage_bounds();
  EXPECT_FLOAT_EQ(b.x, -f.display.ox());
  EXPECT_FLOAT_EQ(b.y, -f.display.oy());
  EXPECT_FLOAT_EQ(b.h, Ads::kBannerHeight);
  EXPECT_FLOAT_EQ(b.w, f.display.W() + 2 * f.display.ox());
  f.ads.hide();
  // Removed nodes are flushed before the banners are counted again.
  flush_removed_nodes();
  EXPECT_EQ(f.banners(), 0u);
  EXPECT_TRUE(has_line("ads: hide"));
}

TEST(Ads, ShowingAnInterstitialUsesItUp) {
  AdsFixture f(true);
  f.run_ms(2 * Ads::kDeliveryMs);
  f.ads.show("interstitial");
  // The unit is spent as soon as it is shown; the closed event follows one delivery delay later.
  EXPECT_FALSE(f.ads.is_loaded("interstitial"));
  f.run_ms(Ads::kDeliveryMs);
  EXPECT_EQ(f.heard.back(), "closed interstitial");
  EXPECT_EQ(f.banners(), 0u);
}

TEST(Ads, NothingIsDeliveredAfterTheServiceIsGone) {
  Group top;
  Timers timers;
  int heard = 0;
  Display display(kDevice);
  timers.set_now(0);
  {
    // Goes out of scope with its init delivery still pending on timers that live on. The listener
    // refers to heard, which outlives both.
    Ads ads(top, timers, display, true);
    ads.init(
        "app", [&](const AdEvent&) { ++heard; }, false);
  }
  timers.fire_due(1000000);
  EXPECT_EQ(heard, 0);
}

TEST(Share, AnswersTheFlagAndLogsEveryItem) {
  set_log_echo(false);
  clear_log();
  for (bool available : {true, false}) {
    Share share(available, false);
    EXPECT_EQ(share.can_show_popup("social", "share"), available);
    EXPECT_EQ(share.can_show_popup("activity"), available);
  }
  Share share(true, false);
  std::string result;
  share.show_activity({{ShareItem::Kind::Image, "Icon.png"},
                       {ShareItem::Kind::Text, "Draw Number:1 Draw Date:x\nline 2"},
                       {ShareItem::Kind::Url, "https://example.org/app"}},
                      Rect{280, 40, 25, 25}, [&](std::string_view r) { result = r; });
  // The line break in the shared text is written as a backslash and an n, which keeps the log
  // entry on one line.
  EXPECT_TRUE(
      has_line("share: activity image=Icon.png text=Draw Number:1 Draw Date:x\\nline 2 "
               "url=https://example.org/app anchor=280,40,25,25"));
  // No time has to pass: the result is there by the time the call returns.
  EXPECT_EQ(result, "sent");
  share.show_social("share", "msg", "Icon.png", "https://example.org/play", nullptr);
  EXPECT_TRUE(has_line("share: social share text=msg image=Icon.png url=https://example.org/play"));
  set_log_echo(true);
}

TEST(Share, TheDesktopPopupCopiesTheTextToTheClipboard) {
  // The dummy driver needs no screen, and the hint has to be set before the video part starts.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_SetClipboardText("");
  // The second argument turns copying to the clipboard on; with it off, the cleared clipboard must
  // stay empty.
  Share without_clipboard(true, false);
  without_clipboard.show_social("share", "not copied", "Icon.png", "", nullptr);
  // SDL hands over a buffer that the caller must release with SDL_free, also when the text is
  // empty.
  char* text = SDL_GetClipboardText();
  EXPECT_STREQ(text, "");
  SDL_free(text);

  Share share(true, true);
  share.show_activity({{ShareItem::Kind::Image, "Icon.png"},
                       {ShareItem::Kind::Text, "Draw Number:1"},
                       {ShareItem::Kind::Url, "https://example.org/app"}},
                      Rect{}, nullptr);
  text = SDL_GetClipboardText();
  // Text and address are joined by a line break, and the image is left out.
  EXPECT_STREQ(text, "Draw Number:1\nhttps://example.org/app");
  SDL_free(text);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(SystemUi, EveryCallIsLogged) {
  set_log_echo(false);
  clear_log();
  SystemUi ui;
  ui.hide_status_bar();
  ui.set_system_bars("immersiveSticky");
  ui.set_audio_mix("ambient");
  ui.vibrate();
  // Compares the entire log in order, so any extra line would fail the test as well.
  EXPECT_EQ(log_lines(), (std::vector<std::string>{
                             "system: hide_status_bar", "system: system_bars immersiveSticky",
                             "system: audio_mix ambient", "system: vibrate"}));
  set_log_echo(true);
}
