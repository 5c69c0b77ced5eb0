/*
 * Builds the particle settings for the burst; the stars have fully faded in before the fade-out
 * begins.
 */
#include "screens/scr_checking_draw/star_burst.hpp"

#include "data/image_names.hpp"

namespace screens::checking {

engine::ParticleType star_burst_type() {
  engine::ParticleType t;
  t.image = std::string(data::img::colored_stars);
  t.w = t.h = 128;
  t.speed = 50;
  t.speed_random = 25;
  t.direction_deg = 0;  // up
  t.spread_deg = 45;
  t.alpha_start = 0;
  t.alpha_random = 0.25f;
  // At 2 a second alpha goes from 0 to 1 in half a second, inside the 1000 ms delay before fading
  // out.
  t.fade_in_per_s = 2;
  t.fade_out_per_s = 1;
  t.fade_out_delay_ms = 1000;
  t.scale_start = 0.01f;
  t.scale_random = 0.25f;
  t.scale_per_s = 0.25f;
  t.weight = 0.2f;
  t.rotation_random = 360;
  t.rotation_per_s = 90;
  t.follow_emitter_rotation = false;
  t.lifetime_ms = 4000;
  t.kill_offscreen = true;
  t.blend = engine::BlendMode::Additive;
  return t;
}

}  // namespace screens::checking
