#pragma once
#include <string>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/display/node.hpp"

namespace engine {

// How a particle starts and changes, as a screen hands it to the emitter.
struct ParticleType {
  std::string image;
  float w = 0, h = 0;
  float speed = 0, speed_random = 0;         // units per second, plus up to speed_random
  float direction_deg = 0, spread_deg = 0;   // 0 = up, clockwise; spread is the full cone
  float alpha_start = 1, alpha_random = 0;   // start opacity plus up to alpha_random
  float fade_in_per_s = 0;                   // opacity gained per second until 1
  float fade_out_per_s = 0;                  // opacity lost per second after fade_out_delay
  double fade_out_delay_ms = 0;
  float scale_start = 1, scale_random = 0, scale_per_s = 0;
  float weight = 0;                          // share of the emitter's gravity
  float rotation_random = 0, rotation_per_s = 0;  // start rotation up to; degrees per second
  bool follow_emitter_rotation = false;
  double lifetime_ms = 1000;
  bool kill_offscreen = true;
  BlendMode blend = BlendMode::Additive;
};

// A live particle. Its place is in the emitter's parent's coordinates: it stays where it was
// born when the emitter moves on. Rotation in degrees clockwise.
struct Particle {
  float x, y, vx, vy, alpha, scale, rotation;
  double age_ms;
};

// An invisible point that emits particles of one type; the particles are drawn as part of it.
class EmitterNode : public Node {
 public:
  explicit EmitterNode(ParticleType type, Random& random) : type(std::move(type)), random_(random) {
    anchor_x = anchor_y = 0;
  }
  std::string_view type_name() const override { return "emitter"; }

  void emit(int count);  // at the emitter's position, once
  // Moves, fades, grows and turns the particles by dt_ms, and drops those whose life is over,
  // that have faded out, or (kill_offscreen) that lie wholly outside `screen` (absolute
  // content units). The runtime calls it on every emitter of the stage at each frame tick;
  // a screen does not call it again from its own frame listener.
  void advance(double dt_ms, Rect screen);
  void clear() { particles_.clear(); }
  const std::vector<Particle>& particles() const { return particles_; }

  ParticleType type;
  Point gravity{0, 980};  // units per second², scaled by the type's weight

 private:
  Random& random_;
  std::vector<Particle> particles_;
};

}  // namespace engine
