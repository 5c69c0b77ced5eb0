// A runtime's life: one at a time, in every build, and steps that run as it ends while all of
// its parts are still there.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime.hpp"
#include "tests/support/headless.hpp"

namespace {

using testing_support::headless_options;

TEST(RuntimeLife, OnlyOneAtATimeAndTheFirstStaysInCharge) {
  {
    engine::Runtime first(headless_options());
    EXPECT_THROW(engine::Runtime second(headless_options()), std::logic_error);
    EXPECT_EQ(&engine::rt(), &first);
    // The refused one took nothing with it: what is scheduled still has its owner.
    int runs = 0;
    first.timers().after(1, [&] { ++runs; });
    first.advance(10);
    EXPECT_EQ(runs, 1);
  }
  EXPECT_FALSE(engine::has_runtime());
  EXPECT_THROW(engine::rt(), std::logic_error);
  engine::Runtime next(headless_options());
  EXPECT_EQ(&engine::rt(), &next);
}

TEST(RuntimeLife, EndStepsRunLastAddedFirstWhileEverythingIsThere) {
  std::vector<std::string> seen;
  {
    engine::Runtime rt(headless_options());
    rt.top_layer().add<engine::Group>().name = "banner";
    for (const char* name : {"first", "second"}) {
      rt.at_end([&seen, &rt, name] {
        const bool whole =
            engine::has_runtime() && rt.top_layer().size() == 1 && rt.http().in_flight() == 0;
        seen.push_back(std::string(name) + (whole ? "" : " (too late)"));
      });
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"second", "first"}));
}

}  // namespace

namespace {

// What start-up leaves for after the first frame runs before anything else reaches the app,
// once, in order; a frame presented first comes before it, and a run that ends at its first
// frame never gets to it.
TEST(RuntimeLife, StepsAfterTheFirstFrameRunBeforeAnythingElse) {
  struct Case {
    const char* name;
    bool present_first;
    bool exit_after_first_frame;
    std::vector<std::string> seen;
  };
  const Case cases[] = {
      {"headless, first turn", false, false, {"first", "second", "late", "timer"}},
      {"a frame presented first", true, false, {"frame", "first", "second", "late", "timer"}},
      {"a run that ends at its first frame", true, true, {"frame"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Options options = headless_options();
    options.exit_after_first_frame = c.exit_after_first_frame;
    engine::Runtime rt(options);
    std::vector<std::string> seen;
    rt.timers().after(0, [&] { seen.push_back("timer"); });
    rt.after_first_frame([&] {
      seen.push_back("first");
      rt.after_first_frame([&] { seen.push_back("late"); });  // added while they run
    });
    rt.after_first_frame([&] { seen.push_back("second"); });
    if (c.present_first) {
      rt.present();
      seen.insert(seen.begin(), "frame");
    }
    if (!rt.quitting()) rt.advance(20);
    rt.advance(20);
    EXPECT_EQ(seen, c.seen);
  }
}

}  // namespace
