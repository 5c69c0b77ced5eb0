#pragma once
#include "engine/time/particles.hpp"

namespace screens::checking {

// The stars that burst from a ball the lucky pick marks: coloured stars rising in a narrow
// cone, fading in and, after a second, out again, growing and turning, drawn additively.
engine::ParticleType star_burst_type();

// Stars emitted at each ball.
inline constexpr int kStarsPerBurst = 30;

}  // namespace screens::checking
