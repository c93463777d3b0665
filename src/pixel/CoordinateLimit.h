#pragma once
// Document positions and the points of the tools stay within
// ±kCoordinateLimit: the sum or difference of any two of them (and so every
// offset, width and centre worked out from them) fits in 32 bits with room
// to spare. A move or a point beyond it stops at the limit.
#include <algorithm>
#include <cstdint>

namespace lumaro {

constexpr int kCoordinateLimit = 1 << 29;

// A coordinate worked out in 64 bits, limited to ±kCoordinateLimit.
inline int ClampCoordinate(int64_t value) {
  return int(std::clamp<int64_t>(value, -kCoordinateLimit, kCoordinateLimit));
}

// A coordinate worked out in single precision, limited likewise before it
// becomes a whole number (not a number counts as 0).
inline float LimitCoordinate(float value) {
  if (!(value == value)) return 0.0f;
  return std::clamp(value, -float(kCoordinateLimit), float(kCoordinateLimit));
}

// The start of an extent of size pixels placed at start, limited so that the
// whole extent lies within ±kCoordinateLimit.
inline int ClampStart(int64_t start, int size) {
  const int64_t last = std::max<int64_t>(-kCoordinateLimit, int64_t(kCoordinateLimit) - std::max(size, 0));
  return int(std::clamp<int64_t>(start, -kCoordinateLimit, last));
}

}  // namespace lumaro
