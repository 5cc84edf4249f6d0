#pragma once
// What the one normal map test that needs the program's strength expects: the normal of a
// surface that rises by a height step per texel leans away from the rise, as much as the
// formula of normalmap.shdr's header comment says. A ramp gives one normal all over, so the
// test uses ramps, where no choice of differences or neighbours matters.
#include <algorithm>
#include <array>
#include <cmath>

namespace tsq::test {

using TNormal = std::array<double, 3>;  // encoded, 0 .. 255

inline TNormal Encode(double x, double y, double z) {
  const double length = std::sqrt(x * x + y * y + z * z);
  return {(x / length * 0.5 + 0.5) * 255, (y / length * 0.5 + 0.5) * 255, (z / length * 0.5 + 0.5) * 255};
}

// The program's strength, which no outside tool computes, as normalmap.shdr states it: the slope
// is k = 8 * Level * mask times the step (at Level 1 a step of 1/8 per texel tilts the surface
// by 45 degrees); the exponential response makes a slope g into sign(g) * (e^|g| - 1).
inline double Slope(double stepPerTexel, double level, double mask, bool exponential) {
  const double g = 8 * level * mask * stepPerTexel;
  if (!exponential) return g;
  return (g > 0 ? 1 : g < 0 ? -1 : 0) * (std::exp(std::abs(g)) - 1);
}

// The normal of a ramp rising by sx along s and sy along t per texel (heights in 0 .. 1), in
// the OpenGL convention (x along s, y along t, z out of the surface).
inline TNormal RampNormal(double sx, double sy, double level, double mask = 1, bool exponential = false) {
  return Encode(-Slope(sx, level, mask, exponential), -Slope(sy, level, mask, exponential), 1);
}

}  // namespace tsq::test
