/*
 * Describes the look of one star and keeps a single emitter in the view's tree for firing bursts.
 * attach creates the emitter and holds a reference to it, fire_at moves it to a ball and emits
 * there, and detach empties it and takes it out of the tree.
 */
#include "screens/scr_checking_draw/star_burst.hpp"

#include <algorithm>
#include <memory>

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
  // Ordinary blending: added light can only whiten a light screen.
  t.blend = engine::BlendMode::Normal;
  return t;
}

void StarBurst::attach(engine::Group& parent, const engine::Node& below, engine::Random& random,
                       engine::Point at) {
  const auto& children = parent.children();
  const auto found = std::find_if(children.begin(), children.end(),
                                  [&below](const auto& child) { return child.get() == &below; });
  // Taking the index of `below` pushes that node one place up: if it stood at 3, the emitter is
  // now 3 and `below` is 4, so the stars are drawn first.
  auto& emitter = static_cast<engine::EmitterNode&>(
      parent.insert(static_cast<size_t>(found - children.begin()),
                    std::make_unique<engine::EmitterNode>(star_burst_type(), random)));
  emitter.name = "star_burst";
  emitter.x = at.x;
  emitter.y = at.y;
  emitter_ = &emitter;
}

void StarBurst::detach() {
  if (auto* emitter = emitter_.get()) {
    emitter->clear();
    // Last use of the pointer: the parent was given ownership, so the emitter may not outlive its
    // removal.
    emitter->remove_from_parent();
  }
  emitter_ = {};
}

void StarBurst::fire_at(const engine::Node& ball) {
  auto* emitter = emitter_.get();
  if (!emitter) return;
  const engine::Rect b = ball.stage_bounds();
  // The ball and the emitter may sit in different groups, so the centre goes through stage
  // coordinates into those of the emitter's parent, which its x and y are measured in.
  const engine::Point at = emitter->stage_to_parent({b.x + b.w / 2, b.y + b.h / 2});
  emitter->x = at.x;
  emitter->y = at.y;
  emitter->emit(kStarsPerBurst);
}

}  // namespace screens::checking
