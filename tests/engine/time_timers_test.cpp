/*
 * Checks timers, tweens, event listeners and the frame clock on virtual time. A test moves the
 * clock itself through fire_due, advance or the runtime, so results can be compared to the
 * microsecond. Delays and durations are given in milliseconds, while the clock counts
 * microseconds. Several tests end an owner or cancel an entry halfway and check that its callback
 * stays silent.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/display/node.hpp"
#include "engine/runtime.hpp"
#include "engine/time/timers.hpp"
#include "tests/support/headless.hpp"

using namespace engine;

namespace {
using Log = std::vector<std::string>;
}

TEST(Timers, FireInDueOrderAtExactVirtualTimes) {
  Timers timers;
  Log log;
  timers.set_now(0);
  timers.after(100, [&] {
    log.push_back("a");
    // Due from a's own due time, even though the loop looked late.
    timers.after(10, [&] { log.push_back("a+10"); });
  });
  // The empty braces mean no owner and 3 limits the repeats, so the ticks come at 40, 80 and 120
  // ms.
  timers.every(
      40, [&] { log.push_back("tick"); }, {}, 3);
  timers.after(100, [&] { log.push_back("c"); });  // same instant as a: after it

  EXPECT_EQ(timers.next_due_us(), 40'000);
  // One microsecond before the second tick: a timer must not run early.
  timers.fire_due(79'999);
  EXPECT_EQ(log, (Log{"tick"}));
  EXPECT_EQ(timers.next_due_us(), 80'000);

  // One call catches up on several timers in order of due time: the tick at 80 ms, then a and c at
  // 100 ms. The timer made by a is due at 110 ms and has to wait.
  timers.fire_due(105'000);
  EXPECT_EQ(log, (Log{"tick", "tick", "a", "c"}));
  EXPECT_EQ(timers.next_due_us(), 110'000);
  timers.fire_due(109'999);
  EXPECT_EQ(log.size(), 4u);
  timers.fire_due(110'000);
  // The third tick, due at 120 ms, is the last one allowed, so the list is empty afterwards.
  timers.fire_due(10'000'000);
  EXPECT_EQ(log, (Log{"tick", "tick", "a", "c", "a+10", "tick"}));
  EXPECT_EQ(timers.size(), 0u);
}

TEST(Timers, CancelAndDeadOwnersStopThem) {
  Timers timers;
  int repeats = 0, once = 0;
  TimerId rep = 0;
  // The callback holds rep by reference, so it sees the id assigned after every() has returned.
  rep = timers.every(10, [&] {
    if (++repeats == 2) timers.cancel(rep);  // from inside its own callback
  });
  TimerId gone = timers.after(5, [&] { ++once; });
  timers.cancel(gone);
  EXPECT_FALSE(timers.pending(gone));

  auto owner = std::make_unique<Lifetime>();
  TimerId owned = timers.after(
      5, [&] { ++once; }, *owner);
  EXPECT_TRUE(timers.pending(owned));
  // The timer stops being pending as soon as its owner dies, without waiting for the next
  // fire_due.
  owner.reset();
  EXPECT_FALSE(timers.pending(owned));

  // One second would give a 10 ms repeat 100 runs, so a count of 2 shows that the cancel held.
  timers.fire_due(1'000'000);
  EXPECT_EQ(repeats, 2);
  EXPECT_EQ(once, 0);
  EXPECT_EQ(timers.size(), 0u);
}

TEST(Timers, ZeroDelayRescheduledFromItsOwnCallbackRunsLaterNotForever) {
  Timers timers;
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    timers.after(0, again);
  };
  timers.after(0, again);
  timers.fire_due(0);
  EXPECT_EQ(runs, 1);
  // A zero delay set from a callback lands one microsecond later, which lets fire_due finish. Runs
  // at 1, 2 and 3 bring the count to 4.
  timers.fire_due(3);  // one microsecond apart
  EXPECT_EQ(runs, 4);
  EXPECT_EQ(timers.next_due_us(), 4);
}

TEST(Tweens, MoveOpacityAndPositionExactlyOnTheClock) {
  Tweens tweens;
  Group root;
  auto& ball = root.add<RectNode>(10, 10);
  ball.alpha = 0.2f;
  ball.x = 100;
  int completed = 0;
  TweenOptions options;
  options.alpha = 1;
  options.x = 300;
  options.ms = 1000;
  options.delay_ms = 200;
  options.on_complete = [&] { ++completed; };
  tweens.set_now(0);
  TweenId id = tweens.to(ball, options);

  tweens.advance(150'000);  // still waiting out the delay
  EXPECT_FLOAT_EQ(ball.alpha, 0.2f);
  ball.alpha = 0;  // the start values are read when it begins, not when it was made
  tweens.advance(200'000);
  EXPECT_FLOAT_EQ(ball.alpha, 0);
  // The move begins at 200 ms and lasts 1000, so 700 ms is halfway: x is 200 between 100 and 300.
  tweens.advance(700'000);
  EXPECT_NEAR(ball.alpha, 0.5f, 1e-6);
  EXPECT_NEAR(ball.x, 200, 1e-4);
  EXPECT_TRUE(tweens.running(id));
  tweens.advance(1'200'000);
  EXPECT_FLOAT_EQ(ball.alpha, 1);
  EXPECT_FLOAT_EQ(ball.x, 300);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(tweens.running(id));
  tweens.advance(2'000'000);
  EXPECT_EQ(completed, 1);

  // An eased move, then a cancel that leaves the node where it is.
  TweenOptions eased;
  eased.y = 100;
  eased.ms = 500;
  eased.easing = Easing::OutQuad;
  eased.on_complete = [&] { ++completed; };
  TweenId e = tweens.to(ball, eased);
  // 250 of 500 ms have passed. OutQuad gives 1 - 0.5 * 0.5 = 0.75 of the way, so y is 75.
  tweens.advance(2'250'000);
  EXPECT_NEAR(ball.y, 75, 1e-4);
  // A cancelled tween does not run on_complete, so the count stays at 1.
  tweens.cancel(e);
  tweens.advance(3'000'000);
  EXPECT_NEAR(ball.y, 75, 1e-4);
  EXPECT_EQ(completed, 1);
}

TEST(Tweens, DieWithTheirNode) {
  Tweens tweens;
  Group root;
  auto& ball = root.add<RectNode>(10, 10);
  int completed = 0;
  TweenOptions options;
  options.x = 50;
  options.ms = 100;
  options.on_complete = [&] { ++completed; };
  tweens.to(ball, options);
  tweens.advance(50'000);
  ball.remove_from_parent();
  flush_removed_nodes();
  tweens.advance(500'000);  // would touch freed memory if it did not know
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(tweens.size(), 0u);
}

TEST(Events, ListenersWithAGoneOwnerOrRemovedMidDispatchAreNotCalled) {
  Events events;
  Log log;
  auto owner = std::make_unique<Lifetime>();
  // Declared before the first listener, which removes it by this id. The second listener is still
  // registered when the dispatch starts, yet must not be called in it.
  ListenerId second = 0;
  events.on_frame([&](double) {
    log.push_back("first");
    events.remove(second);
  });
  second = events.on_frame([&](double) { log.push_back("second"); });
  events.on_frame([&](double) { log.push_back("owned"); }, *owner);
  events.on_shake([&] { log.push_back("shake"); });
  events.on_key([&](const KeyEvent& k) { log.push_back(std::string(k.key)); });

  events.dispatch_frame(16.7);
  owner.reset();
  events.dispatch_frame(16.7);
  events.dispatch_shake();
  events.dispatch_key({"back", true});
  EXPECT_EQ(log, (Log{"first", "owned", "first", "shake", "back"}));
  // Second was removed and owned lost its owner, which leaves first.
  EXPECT_EQ(events.frame_listener_count(), 1u);
}

TEST(FrameTicks, SixtyASecondAtExactVirtualTimes) {
  // Times are rounded to the nearest microsecond for each frame number. Adding up 16'667 sixty
  // times would give 1'000'020 instead of an exact second.
  for (auto [k, us] : {std::pair<uint64_t, int64_t>{1, 16'667},
                       {2, 33'333},
                       {3, 50'000},
                       {60, 1'000'000},
                       {61, 1'016'667}}) {
    EXPECT_EQ(frame_time_us(k), us) << k;
  }

  Runtime runtime(testing_support::headless_options());
  std::vector<int64_t> ticks;
  double total_ms = 0;
  runtime.events().on_frame([&](double dt) {
    ticks.push_back(runtime.now_us());
    total_ms += dt;
  });
  // Tweens and timers advance on the same clock, turn by turn.
  auto& dot = runtime.stage().add<RectNode>(1, 1);
  TweenOptions options;
  options.x = 1000;
  options.ms = 1000;
  runtime.tweens().to(dot, options);
  std::vector<int64_t> fired;
  runtime.timers().every(250, [&] { fired.push_back(runtime.now_us()); });

  // Half a second is 30 frames, which carries the dot half of its 1000 units.
  runtime.advance(500);
  EXPECT_NEAR(dot.x, 500, 1e-3);
  runtime.advance(500);

  ASSERT_EQ(ticks.size(), 60u);
  // Frames are numbered from 1 and the list from 0.
  for (size_t i = 0; i < ticks.size(); ++i) EXPECT_EQ(ticks[i], frame_time_us(i + 1)) << i;
  EXPECT_NEAR(total_ms, 1000, 1e-9);
  EXPECT_EQ(fired, (std::vector<int64_t>{250'000, 500'000, 750'000, 1'000'000}));
  EXPECT_FLOAT_EQ(dot.x, 1000);
}
