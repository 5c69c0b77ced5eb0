// The lucky pick's star burst as a player sees it on the light Checking screen: the built app
// run through the driver, its pad measured in the picture 700 ms after a pick against the
// same pad once the stars are gone (the marks of the pick's last pass stay).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/png.hpp"
#include "tests/support/app_runner.hpp"
#include "tests/support/dump_query.hpp"

namespace {

using engine::render::PixelImage;
using nlohmann::json;

// A box in the picture's pixels.
struct Box {
  int x0, y0, x1, y1;  // x1, y1 past the end
};

struct Picture {
  PixelImage pixels;
  double per_unit = 1, ox = 0, oy = 0;

  Box box(const json& node) const {
    const auto at = [&](double units, double margin) {
      return static_cast<int>(std::lround((units + margin) * per_unit));
    };
    const double x = node["x"].get<double>(), y = node["y"].get<double>();
    return {at(x, ox), at(y, oy), at(x + node["w"].get<double>(), ox),
            at(y + node["h"].get<double>(), oy)};
  }
  int luminance(int x, int y) const {
    const auto p = pixels.at(x, y);
    return (p.r * 30 + p.g * 59 + p.b * 11) / 100;
  }
};

Picture load(const testing_support::AppRun& run, size_t index) {
  Picture picture;
  auto pixels = engine::render::load_pixels(run.screenshots.at(index));
  if (!pixels) {
    ADD_FAILURE() << "no picture " << run.screenshots.at(index);
    return picture;
  }
  picture.pixels = std::move(*pixels);
  const json& display = run.dump(index)["display"];
  picture.ox = display["ox"].get<double>();
  picture.oy = display["oy"].get<double>();
  picture.per_unit = picture.pixels.w / (display["W"].get<double>() + 2 * picture.ox);
  return picture;
}

// The visible balls of the pad (or of the digit rows) in a dump.
std::vector<const json*> visible_balls(const json& dump, const std::string& prefix) {
  std::vector<const json*> out;
  for (const json* n :
       testing_support::dump_find(testing_support::dump_scene_layer(dump), [&](const json& node) {
         return node.value("name", "").rfind(prefix, 0) == 0 && node["visible"].get<bool>();
       }))
    out.push_back(n);
  return out;
}

struct Measure {
  double white_share = 0;    // of the pad's pixels, pure white that is not so with no stars
  double changed_share = 0;  // of the pad's pixels, plainly other than with no stars
  std::vector<std::string> unreadable;  // numbers whose strokes the stars covered
};

// The burst picture against the calm one, over the box that holds every visible ball.
Measure measure(const Picture& burst, const Picture& calm, const std::vector<const json*>& balls) {
  Measure m;
  Box pad{burst.pixels.w, burst.pixels.h, 0, 0};
  for (const json* ball : balls) {
    const Box b = burst.box(*ball);
    pad = {std::min(pad.x0, b.x0), std::min(pad.y0, b.y0), std::max(pad.x1, b.x1),
           std::max(pad.y1, b.y1)};
  }
  long white = 0, changed = 0, all = 0;
  for (int y = pad.y0; y < pad.y1; ++y) {
    for (int x = pad.x0; x < pad.x1; ++x) {
      const auto p = burst.pixels.at(x, y), q = calm.pixels.at(x, y);
      ++all;
      const auto white_at = [](engine::render::Pixel v) {
        return v.r >= 254 && v.g >= 254 && v.b >= 254;
      };
      if (white_at(p) && !white_at(q)) ++white;
      if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60) ++changed;
    }
  }
  m.white_share = all ? static_cast<double>(white) / static_cast<double>(all) : 1;
  m.changed_share = all ? static_cast<double>(changed) / static_cast<double>(all) : 0;

  // A number reads when its strokes stand out from its ball as they do with no stars: of the
  // pixels of its box that are the digits' ink on the calm picture (well darker than the
  // ball's face round them), nearly all are ink on the burst picture too.
  for (const json* ball : balls) {
    const auto numbers = testing_support::dump_named(*ball, "ball_number");
    if (numbers.empty()) continue;
    const Box b = burst.box(*numbers.front());
    std::vector<int> lum;
    for (int y = b.y0; y < b.y1; ++y)
      for (int x = b.x0; x < b.x1; ++x) lum.push_back(calm.luminance(x, y));
    if (lum.empty()) continue;
    std::nth_element(lum.begin(), lum.begin() + static_cast<long>(lum.size() / 2), lum.end());
    const int face = lum[lum.size() / 2];
    long ink = 0, kept = 0;
    for (int y = b.y0; y < b.y1; ++y) {
      for (int x = b.x0; x < b.x1; ++x) {
        if (calm.luminance(x, y) > face - 40) continue;
        ++ink;
        if (burst.luminance(x, y) <= face - 40) ++kept;
      }
    }
    const std::string number = (*numbers.front())["text"].get<std::string>();
    if (ink == 0 || static_cast<double>(kept) < 0.95 * static_cast<double>(ink))
      m.unreadable.push_back(number + " (" + std::to_string(kept) + " of " + std::to_string(ink) +
                             " ink pixels)");
  }
  return m;
}

struct Case {
  const char* what;
  const char* before;  // script lines after entering the Checking tab, before the pick
  const char* balls;   // the name (prefix) of the balls measured
};

TEST(StarBurstPicture, SparklesWithoutWhitingOutThePadOrHidingANumber) {
  const Case cases[] = {
      {"a Powerball pick", "", "lotto_no"},
      {"a Keno pick", "tap name=btn_keno\nwait 100\n", "lotto_no"},
      // Super 66 chosen while a Powerball burst is in the air, then picked.
      {"Super 66 after a Powerball burst",
       "tap name=btn_lucky\nwait 300\ntap name=btn_supper66\nwait 100\n", "super66_row"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string script = std::string("wait 3100\ntap name=tab#3\nwait 100\n") + c.before +
                               "tap name=btn_lucky\nwait 700\n"
                               "screenshot burst.png\ndump burst.json\n"
                               "wait 4000\n"
                               "screenshot calm.png\ndump calm.json\nquit\n";
    auto run = testing_support::run_lumbora(
        script, {.args = {"--device", "iphone5", "--language", "en-AU", "--seed", "3"}});
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    ASSERT_EQ(run.screenshots.size(), 2u);
    const auto balls = visible_balls(run.dump(0), c.balls);
    ASSERT_FALSE(balls.empty());
    const Picture burst = load(run, 0), calm = load(run, 1);
    ASSERT_EQ(burst.pixels.w, calm.pixels.w);
    const auto emitters =
        testing_support::dump_named(testing_support::dump_scene_layer(run.dump(0)), "star_burst");
    ASSERT_EQ(emitters.size(), 1u);
    EXPECT_GT(emitters.front()->value("particles", 0), 0) << "no stars in the air";

    const Measure m = measure(burst, calm, balls);
    std::printf("%s: %.1f%% of the pad white, %.1f%% changed by the stars\n", c.what,
                100 * m.white_share, 100 * m.changed_share);
    EXPECT_LE(m.white_share, 0.03) << "of the pad saturated white";
    EXPECT_GE(m.changed_share, 0.02) << "the stars are hardly seen";
    EXPECT_TRUE(m.unreadable.empty()) << m.unreadable.size() << " numbers covered, first "
                                      << (m.unreadable.empty() ? "" : m.unreadable.front());
  }
}

}  // namespace
