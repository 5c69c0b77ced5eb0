/*
 * Creates particles at an emitter's position and steps them through time. emit draws each
 * particle's random start values once; advance then integrates motion, opacity, size and rotation,
 * and afterwards erases the particles that are finished. Rates are per second while ages and
 * delays are in milliseconds, so advance works with both units.
 */
#include "engine/time/particles.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;

// With an amount of zero or less no random number is drawn, so an unused option does not shift the
// sequence for later draws.
float random_up_to(Random& random, float amount) {
  return amount > 0 ? static_cast<float>(random.unit()) * amount : 0.f;
}

}  // namespace

void EmitterNode::emit(int count) {
  if (count <= 0) return;
  particles_.reserve(particles_.size() + static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    float speed = type.speed + random_up_to(random_, type.speed_random);
    // The cone is centred on the direction: with direction 90, spread 40 and a draw of 0.25, the
    // result is 90 - 0.25 × 40 = 80 degrees.
    float direction =
        type.direction_deg + (static_cast<float>(random_.unit()) - 0.5f) * type.spread_deg;
    float start_rotation = random_up_to(random_, type.rotation_random);
    if (type.follow_emitter_rotation) {
      direction += rotation;
      start_rotation += rotation;
    }
    float rad = direction * kDegToRad;
    Particle p{};
    p.x = x;
    p.y = y;
    // 0 degrees points up the screen, angles grow clockwise.
    p.vx = std::sin(rad) * speed;
    p.vy = -std::cos(rad) * speed;
    p.alpha = std::clamp(type.alpha_start + random_up_to(random_, type.alpha_random), 0.f, 1.f);
    p.scale = type.scale_start + random_up_to(random_, type.scale_random);
    p.rotation = start_rotation;
    p.age_ms = 0;
    particles_.push_back(p);
  }
}

void EmitterNode::advance(double dt_ms, Rect screen) {
  if (particles_.empty() || dt_ms <= 0) return;
  float dt = static_cast<float>(dt_ms / 1000.0);
  float gx = gravity.x * type.weight, gy = gravity.y * type.weight;
  // The emitter's parent's coordinates map to the stage by a scale and an offset.
  Point origin = parent_to_stage({0, 0});
  Point unit = parent_to_stage({1, 0});
  float to_stage = unit.x - origin.x;

  for (Particle& p : particles_) {
    p.age_ms += dt_ms;
    // Velocity changes before position, so the new speed already counts in this step: from rest, a
    // pull of 980 over 100 ms gives a speed of 98 and a move of 9.8.
    p.vx += gx * dt;
    p.vy += gy * dt;
    p.x += p.vx * dt;
    p.y += p.vy * dt;
    if (p.age_ms <= type.fade_out_delay_ms || type.fade_out_per_s <= 0) {
      p.alpha = std::min(1.f, p.alpha + type.fade_in_per_s * dt);
    } else {
      p.alpha = std::max(0.f, p.alpha - type.fade_out_per_s * dt);
    }
    p.scale = std::max(0.f, p.scale + type.scale_per_s * dt);
    p.rotation = std::fmod(p.rotation + type.rotation_per_s * dt, 360.f);
  }

  std::erase_if(particles_, [&](const Particle& p) {
    if (p.age_ms >= type.lifetime_ms) return true;
    // Zero opacity ends a particle only in its fade-out phase; one that starts at 0 and is still
    // fading in must survive.
    bool fading_out = type.fade_out_per_s > 0 && p.age_ms > type.fade_out_delay_ms;
    if (fading_out && p.alpha <= 0) return true;
    if (!type.kill_offscreen) return false;
    // Half the drawn size in stage units: width 20, scale 2 and to_stage 0.5 give 10, so with the
    // screen's left edge at 0 the particle goes once its centre is below -10.
    float half_w = type.w * p.scale * to_stage / 2, half_h = type.h * p.scale * to_stage / 2;
    float sx = origin.x + p.x * to_stage, sy = origin.y + p.y * to_stage;
    return sx + half_w < screen.x || sx - half_w > screen.right() || sy + half_h < screen.y ||
           sy - half_h > screen.bottom();
  });
}

}  // namespace engine
