#pragma once
#include "engine/core/geometry.hpp"
#include "engine/core/random.hpp"
#include "engine/display/node.hpp"
#include "engine/time/particles.hpp"

namespace screens::checking {

// The stars that burst from a ball the lucky pick marks: coloured stars rising in a narrow
// cone, fading in and, after a second, out again, growing and turning.
engine::ParticleType star_burst_type();

// Stars emitted at each ball.
inline constexpr int kStarsPerBurst = 30;

// The one emitter of the Checking screen's star bursts while the screen is in view. Its stars
// are drawn beneath the balls, so that they sparkle round and between them and never hide a
// number. The runtime moves its stars at every frame tick wherever it stands, so it needs no
// frame listener of its own.
class StarBurst {
 public:
  // Adds the emitter (named "star_burst") to `parent` at `at`, just beneath `below`, a child
  // of `parent` (on top of every child when it is none).
  void attach(engine::Group& parent, const engine::Node& below, engine::Random& random,
              engine::Point at);
  // Takes the emitter off, with every star it has.
  void detach();
  // A burst at the centre of `ball`, wherever in the tree it is; nothing while detached.
  void fire_at(const engine::Node& ball);

  engine::EmitterNode* emitter() const { return emitter_.get(); }

 private:
  engine::NodeRef<engine::EmitterNode> emitter_;
};

}  // namespace screens::checking
