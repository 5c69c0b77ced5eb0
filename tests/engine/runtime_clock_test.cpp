// The loop under the virtual clock: timers, frame ticks, tweens and particles fire at their
// own times, in order, however the time is handed out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/runtime.hpp"
#include "engine/time/particles.hpp"
#include "tests/support/headless.hpp"

namespace {

using testing_support::headless_options;

// Log echo is off during a test and back on after it. The runtime is a member, so each test gets a
// new one whose virtual clock starts at 0 and moves only when the test calls advance.
class RuntimeClock : public ::testing::Test {
 protected:
  void SetUp() override { engine::set_log_echo(false); }
  void TearDown() override { engine::set_log_echo(true); }
  engine::Runtime rt{headless_options()};
};

// What happened, at which virtual time (µs).
struct Happening {
  std::string what;
  int64_t at_us;
  // Lets whole lists be compared in one EXPECT_EQ; the stream operator below makes a mismatch
  // print as, say, t5@5000.
  bool operator==(const Happening&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Happening& h) {
  return os << h.what << "@" << h.at_us;
}

TEST_F(RuntimeClock, TimersAndFramesFireInTimeOrderAtTheirOwnTimes) {
  std::vector<Happening> seen;
  // Reads the clock inside the callback, so it records the time the callback itself sees, not the
  // time at which advance ends.
  auto note = [&](std::string what) { seen.push_back({std::move(what), rt.now_us()}); };
  rt.timers().after(5, [&] { note("t5"); });
  rt.timers().after(25, [&] { note("t25"); });
  // 1000 / 30 ms and frame 2 at 2 / 60 s both come to 33333 µs; on such a tie the timer is
  // expected before the frame.
  rt.timers().after(1000.0 / 30, [&] { note("t33"); });  // the same instant as frame 2
  rt.events().on_frame([&](double) { note("frame"); });

  rt.advance(40);

  std::vector<Happening> expected = {
      {"t5", 5000}, {"frame", 16667}, {"t25", 25000}, {"t33", 33333}, {"frame", 33333}};
  EXPECT_EQ(seen, expected);
  // The clock goes on to the end of the advance, though the last event was at 33333.
  EXPECT_EQ(rt.now_us(), 40000);
}

TEST_F(RuntimeClock, SixtyFramesASecondWithExactTimesHoweverTheTimeIsHandedOut) {
  std::vector<int64_t> times;
  double dt_sum = 0;
  rt.events().on_frame([&](double dt) {
    times.push_back(rt.now_us());
    dt_sum += dt;
  });
  // 1 s in uneven pieces, with pieces that end between frames and on them.
  for (double piece : {3.0, 13.6667, 0.0, 100.0, 250.0, 0.3333, 633.0}) rt.advance(piece);
  // The pieces add up to 1000 ms: 3 + 13.6667 is 16.6667, where frame 1 falls, 350 more makes
  // 366.6667, and 0.3333 and 633 fill the rest.
  ASSERT_EQ(rt.now_us(), 1000000);
  ASSERT_EQ(times.size(), 60u);
  for (size_t k = 0; k < times.size(); ++k) {
    // k counts from 0 but frames from 1, so times[0] belongs to frame 1.
    EXPECT_EQ(times[k], engine::frame_time_us(k + 1)) << "frame " << k + 1;
  }
  EXPECT_NEAR(dt_sum, 1000.0, 1e-9);
  EXPECT_EQ(rt.frame_count(), 60u);
}

TEST_F(RuntimeClock, ChainedAndRepeatingTimersKeepExactTimes) {
  std::vector<int64_t> chain, repeat;
  // A named std::function, so that the step can schedule itself again. The timers refer back to it
  // and to chain, so both must live until the chain ends at its fourth run.
  std::function<void()> step = [&] {
    chain.push_back(rt.now_us());
    if (chain.size() < 4) rt.timers().after(100, step);
  };
  rt.timers().after(100, step);
  rt.timers().every(
      250, [&] { repeat.push_back(rt.now_us()); }, {}, 3);
  rt.advance(2000);
  EXPECT_EQ(chain, (std::vector<int64_t>{100000, 200000, 300000, 400000}));
  // Three runs and no more: 2000 ms would have room for eight at this period.
  EXPECT_EQ(repeat, (std::vector<int64_t>{250000, 500000, 750000}));
}

TEST_F(RuntimeClock, TimerMadeInAFrameCountsFromThatFrame) {
  int64_t fired_at = -1;
  bool armed = false;
  rt.events().on_frame([&](double) {
    // Without this guard every frame would start another timer and fired_at would end up with a
    // later time.
    if (armed) return;
    armed = true;
    rt.timers().after(100, [&] { fired_at = rt.now_us(); });
  });
  rt.advance(500);
  // 16667 + 100000 = 116667 µs: the delay counts from the frame that made the timer, not from the
  // start of the advance.
  EXPECT_EQ(fired_at, engine::frame_time_us(1) + 100000);
}

TEST_F(RuntimeClock, TweenIsExactlyWhereItsTimeSaysWhenAnAdvanceEnds) {
  auto& rect = rt.scene_layer().add<engine::RectNode>(10, 10);
  rect.alpha = 1;
  rect.x = 0;
  bool done = false;
  engine::TweenOptions options;
  options.alpha = 0.f;
  options.x = 100.f;
  options.ms = 500;
  options.on_complete = [&] { done = true; };
  rt.tweens().to(rect, std::move(options));
  rt.advance(250);  // ends between frames 15 and 16
  // 250 of 500 ms is halfway, so alpha from 1 to 0 stands at 0.5 and x from 0 to 100 at 50.
  EXPECT_NEAR(rect.alpha, 0.5f, 1e-4);
  EXPECT_NEAR(rect.x, 50.f, 1e-3);
  EXPECT_FALSE(done);
  rt.advance(250);
  EXPECT_FLOAT_EQ(rect.alpha, 0.f);
  EXPECT_FLOAT_EQ(rect.x, 100.f);
  EXPECT_TRUE(done);
}

TEST_F(RuntimeClock, TweensStartAndEndAtTheirOwnTimesBetweenFrames) {
  std::vector<Happening> seen;
  auto note = [&](std::string what) { seen.push_back({std::move(what), rt.now_us()}); };
  auto& rect = rt.scene_layer().add<engine::RectNode>(10, 10);
  rect.x = 0;
  engine::TweenOptions fade;
  fade.alpha = 0.f;
  fade.ms = 10;
  fade.on_complete = [&] { note("faded"); };
  rt.tweens().to(rect, std::move(fade));
  // Starts at 20 ms from where the node is then (x = 0), not from where a timer moves it later.
  engine::TweenOptions move;
  move.x = 100.f;
  move.delay_ms = 20;
  move.ms = 5;
  move.on_complete = [&] { note("moved"); };
  rt.tweens().to(rect, std::move(move));
  rt.timers().after(12, [&] { note("t12"); });
  rt.timers().after(21, [&] { rect.x = 50; });

  rt.advance(22.5);
  // The move has run 2.5 of its 5 ms, so from x = 0 it stands at 50. Had it taken its start from
  // the 50 set by the timer at 21 ms, it would stand at 75.
  EXPECT_NEAR(rect.x, 50.f, 1e-3);
  rt.advance(17.5);
  // None of these times is a frame time (16667 and 33333), so completions do not wait for the next
  // frame.
  std::vector<Happening> expected = {{"faded", 10000}, {"t12", 12000}, {"moved", 25000}};
  EXPECT_EQ(seen, expected);
}

TEST_F(RuntimeClock, NodesGetTheirFrameHookAndParticlesMoveWithFrames) {
  struct Counter : engine::Group {
    int frames = 0;
    double dt_total = 0;
    bool on_frame(double dt) override {
      ++frames;
      dt_total += dt;
      return false;
    }
  };
  auto& counter = rt.scene_layer().add<Counter>();
  engine::ParticleType type;
  type.speed = 600;  // units per second, straight up
  type.lifetime_ms = 200;
  // Leaves the lifetime as the one thing that can end these particles in this test.
  type.kill_offscreen = false;
  auto& emitter = rt.scene_layer().add<engine::EmitterNode>(type, rt.random());
  emitter.x = 100;
  emitter.y = 300;
  emitter.emit(5);

  rt.advance(100);
  // Frame 6 falls exactly at 100 ms and still belongs to this advance.
  EXPECT_EQ(counter.frames, 6);
  EXPECT_NEAR(counter.dt_total, 100.0, 1e-9);
  ASSERT_EQ(emitter.particles().size(), 5u);
  // 100 ms of frames at 600 units/s moved each particle 60 units up.
  EXPECT_NEAR(emitter.particles()[0].y, 240.f, 0.5f);

  // Brings the age to 250 ms, past the lifetime of 200.
  rt.advance(150);
  EXPECT_TRUE(emitter.particles().empty()) << "particles outlived their lifetime";
}

TEST_F(RuntimeClock, ANodeRemovedDuringATurnIsGoneAtItsEnd) {
  auto& doomed = rt.scene_layer().add<engine::RectNode>(10, 10);
  // The reference does not keep the node alive but turns false once it is gone; doomed itself must
  // not be used after the advance.
  engine::NodeRef<engine::RectNode> ref(doomed);
  rt.timers().after(10, [&] { doomed.remove_from_parent(); });
  rt.advance(10);
  EXPECT_FALSE(ref);
  EXPECT_EQ(rt.scene_layer().size(), 0u);
}

TEST_F(RuntimeClock, QuitDuringAnAdvanceStopsTheClockThere) {
  int after_quit = 0;
  rt.timers().after(100, [&] { rt.quit(); });
  // Due well within the 1000 ms asked for, so it would run if quitting did not end the advance.
  rt.timers().after(200, [&] { ++after_quit; });
  rt.advance(1000);
  EXPECT_TRUE(rt.quitting());
  EXPECT_EQ(after_quit, 0);
  EXPECT_EQ(rt.now_us(), 100000);
}

}  // namespace
