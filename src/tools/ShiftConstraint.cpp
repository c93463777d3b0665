/*
 * Snaps a dragged point to the horizontal, vertical or diagonal through the press point, switching
 * near 22.5 and 67.5 degrees. Unless the result is vertical, the point keeps its x and only y is
 * replaced.
 */
#include "tools/ShiftConstraint.h"

#include <cmath>

#include "pixel/CoordinateLimit.h"

namespace lumaro {
namespace {

PixelPoint Horizontal(PixelPoint press, PixelPoint point) { return {point.x, press.y}; }
PixelPoint Vertical(PixelPoint press, PixelPoint point) { return {press.x, point.y}; }
// dx is 64-bit, so the sum cannot overflow before it is clamped.
PixelPoint Diagonal(PixelPoint press, PixelPoint point, int64_t dx) {
  return {point.x, ClampCoordinate(press.y + dx)};
}
PixelPoint AntiDiagonal(PixelPoint press, PixelPoint point, int64_t dx) {
  return {point.x, ClampCoordinate(press.y - dx)};
}

}  // namespace

PixelPoint ConstrainToAngle(PixelPoint press, PixelPoint point) {
  const int64_t dx = int64_t(point.x) - press.x;
  const int64_t dy = int64_t(point.y) - press.y;
  // Already vertical, and the division below needs a nonzero dx.
  if (dx == 0) return point;
  // The ratio looks the same for opposite directions, so the signs pick the branch. From (0, 0),
  // (10, 6) is about 31 degrees and becomes (10, 10).
  const double a = std::atan(double(dy) / double(dx)) * 57.295780490442965;
  if (dy > 0 && dx > 0) {
    if (a < 23) return Horizontal(press, point);
    if (a < 67) return Diagonal(press, point, dx);
    return Vertical(press, point);
  }
  if (dy > 0) {  // dx < 0
    if (a >= -22) return Horizontal(press, point);
    if (a >= -67) return AntiDiagonal(press, point, dx);
    return Vertical(press, point);
  }
  if (dx < 0) {  // dy <= 0
    if (a <= 22) return Horizontal(press, point);
    if (a <= 67) return Diagonal(press, point, dx);
    return Vertical(press, point);
  }
  // dy <= 0, dx > 0
  if (a > -23) return Horizontal(press, point);
  if (a > -67) return AntiDiagonal(press, point, dx);
  return Vertical(press, point);
}

}  // namespace lumaro
