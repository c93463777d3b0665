#pragma once
// The cubic Bézier search shared by every table sampled from a curve (the
// tone curve of Curves, colour balance offsets, shadows/highlights curves,
// the dodge/burn tone table, the healing weights). All in extended precision.
#include <optional>

namespace lumaro {

// One coordinate of a cubic Bézier with control values p0 .. p3:
// (1 - t)^3 p0 + 3t(1 - t)^2 p1 + 3t^2(1 - t) p2 + t^3 p3.
struct CubicBezier {
  long double p0 = 0, p1 = 0, p2 = 0, p3 = 0;
  long double At(long double t) const;
};

// The parameter where x first reaches target, searched from start the way
// the tables are sampled: t advances by 0.005 until x(t) >= target, steps
// back by 0.005 (not below 0), then advances by 0.001 until x(t) >= target.
// Nothing when no t <= 1 reaches target. The next entry of a table starts
// from NextSearchStart(t).
std::optional<long double> FindBezierParameter(const CubicBezier& x, long double target, long double start);

inline long double NextSearchStart(long double t) { return t - 0.001L > 0 ? t - 0.001L : 0; }

}  // namespace lumaro
