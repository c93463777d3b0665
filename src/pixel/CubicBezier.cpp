#include "pixel/CubicBezier.h"

namespace lumaro {

long double CubicBezier::At(long double t) const {
  const long double u = 1 - t;
  return u * u * u * p0 + 3 * t * u * u * p1 + 3 * t * t * u * p2 + t * t * t * p3;
}

std::optional<long double> FindBezierParameter(const CubicBezier& x, long double target, long double start) {
  long double t = start;
  while (t < 1 && x.At(t) < target) t += 0.005L;
  t -= 0.005L;
  if (t < 0) t = 0;
  while (x.At(t) < target) {
    t += 0.001L;
    // The sum of the steps misses 1 by a rounding error: the end point itself
    // is the last parameter tried.
    if (t > 1) return x.At(1) >= target ? std::optional<long double>(1) : std::nullopt;
  }
  return t;
}

}  // namespace lumaro
