#pragma once
// The "[" and "]" keys: the brush size steps by 30 % of itself (at least 1),
// between 1 and 500.

namespace lumaro {

inline constexpr int kMinBrushSize = 1;
inline constexpr int kMaxBrushSize = 500;

// The size after "]" (larger) or "[" (smaller).
inline int BrushSizeAfterKey(int size, bool larger) {
  int step = size * 30 / 100;
  if (step < 1) step = 1;
  if (larger) return size + step > kMaxBrushSize ? kMaxBrushSize : size + step;
  return size - step < kMinBrushSize ? kMinBrushSize : size - step;
}

}  // namespace lumaro
