#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/display/node.hpp"
#include "engine/time/particles.hpp"

using namespace engine;

namespace {

// The number-checking screen's star burst.
ParticleType star_burst() {
  ParticleType t;
  t.image = "images/colored_stars.png";
  t.w = t.h = 128;
  t.speed = 50, t.speed_random = 25;
  t.direction_deg = 0, t.spread_deg = 45;
  t.alpha_start = 0, t.alpha_random = 0.25f;
  t.fade_in_per_s = 2;
  t.fade_out_per_s = 1, t.fade_out_delay_ms = 1000;
  t.scale_start = 0.01f, t.scale_random = 0.25f, t.scale_per_s = 0.25f;
  t.weight = 0.2f;
  t.rotation_random = 360, t.rotation_per_s = 90;
  t.lifetime_ms = 4000;
  t.kill_offscreen = true;
  t.blend = BlendMode::Additive;
  return t;
}

const Rect kScreen{0, 0, 320, 480};

void run_frames(EmitterNode& e, int frames) {
  for (int i = 0; i < frames; ++i) e.advance(1000.0 / 60, kScreen);
}

// An emitter in the middle of the screen that has just fired 30 stars.
EmitterNode& fired_burst(Group& root, Random& random) {
  auto& emitter = root.add<EmitterNode>(star_burst(), random);
  emitter.x = 160, emitter.y = 240;
  emitter.emit(30);
  return emitter;
}

}  // namespace

TEST(Particles, StarBurstStartsWithinTheGivenRanges) {
  Random random(42);
  Group root;
  auto& emitter = fired_burst(root, random);

  ASSERT_EQ(emitter.particles().size(), 30u);
  for (const Particle& p : emitter.particles()) {
    EXPECT_FLOAT_EQ(p.x, 160);
    EXPECT_FLOAT_EQ(p.y, 240);
    float speed = std::hypot(p.vx, p.vy);
    EXPECT_GE(speed, 50 - 1e-3);
    EXPECT_LE(speed, 75 + 1e-3);
    // Upward within the cone: at most 22.5 degrees either side of straight up.
    float off_up = std::atan2(p.vx, -p.vy) * 180 / std::numbers::pi_v<float>;
    EXPECT_LE(std::abs(off_up), 22.5f + 1e-3f);
    EXPECT_LT(p.vy, 0);
    EXPECT_GE(p.alpha, 0);
    EXPECT_LE(p.alpha, 0.25f);
    EXPECT_GE(p.scale, 0.01f);
    EXPECT_LE(p.scale, 0.26f);
    EXPECT_GE(p.rotation, 0);
    EXPECT_LT(p.rotation, 360);
  }

  // The same seed gives the same burst.
  Random again(42);
  auto& twin = fired_burst(root, again);
  for (size_t i = 0; i < 30; ++i) EXPECT_EQ(twin.particles()[i].vx, emitter.particles()[i].vx);
}

TEST(Particles, FadeGrowFallAndDieOnTime) {
  Random random(7);
  Group root;
  auto& emitter = fired_burst(root, random);
  std::vector<Particle> born = emitter.particles();

  run_frames(emitter, 30);  // 0.5 s: fully faded in (start at most 0.25, +2 per second)
  ASSERT_EQ(emitter.particles().size(), 30u);
  for (size_t i = 0; i < 30; ++i) {
    const Particle& p = emitter.particles()[i];
    EXPECT_FLOAT_EQ(p.alpha, 1);
    EXPECT_NEAR(p.scale, born[i].scale + 0.125f, 1e-4);
    EXPECT_GT(p.vy, born[i].vy);  // gravity pulls down: 0.2 × 980 units/s²
    EXPECT_NEAR(p.vy - born[i].vy, 0.2f * 980 * 0.5f, 0.05f);
  }

  // Moving the emitter leaves what it already emitted in place.
  float before = emitter.particles()[0].x;
  emitter.x = 10;
  run_frames(emitter, 1);
  EXPECT_NEAR(emitter.particles()[0].x, before + emitter.particles()[0].vx / 60, 0.01f);

  run_frames(emitter, 59);  // 1.5 s: fading out by 1 per second since 1 s
  for (const Particle& p : emitter.particles()) EXPECT_NEAR(p.alpha, 0.5f, 0.02f);
  run_frames(emitter, 150);  // 4 s: nothing is left
  EXPECT_TRUE(emitter.particles().empty());
}

TEST(Particles, LeavingTheScreenRemovesThemWhenAsked) {
  Random random(3);
  Group root;
  ParticleType fast = star_burst();
  fast.speed = 600, fast.speed_random = 0, fast.spread_deg = 0;
  fast.fade_out_per_s = 0;
  auto& kills = root.add<EmitterNode>(fast, random);
  kills.x = 160, kills.y = 20;
  fast.kill_offscreen = false;
  auto& keeps = root.add<EmitterNode>(fast, random);
  keeps.x = 160, keeps.y = 20;
  kills.emit(5);
  keeps.emit(5);

  run_frames(kills, 30);
  run_frames(keeps, 30);
  EXPECT_TRUE(kills.particles().empty());
  EXPECT_EQ(keeps.particles().size(), 5u);
  EXPECT_LT(keeps.particles()[0].y, -100);
}
