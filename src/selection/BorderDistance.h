#pragma once
// The border of a mask's visible part and what lies near it, for expanding
// and contracting a selection by a disc. A border pixel has a value of at
// least 50 and lies on the first or last row or column of the mask's
// rectangle or has a 4-neighbour below 50. Stamping a disc of radius r
// (the offsets with dx^2 + dy^2 <= r^2) on every border pixel marks exactly
// the pixels whose squared Euclidean distance to the nearest border pixel is
// at most r^2, which an exact distance transform finds in time linear in the
// area, whatever the radius.
#include <cstdint>
#include <vector>

#include "pixel/CanvasRect.h"
#include "selection/SelectionMask.h"

namespace lumaro {

constexpr int kMaxBorderRadius = 254;
// 1 for each pixel of area (row by row from area.top) within distance radius
// of a border pixel of the mask that lies in bounds; all 0 for a radius
// outside 0..kMaxBorderRadius.
std::vector<uint8_t> MarkNearBorder(const MaskPixels& mask, const CanvasRect& bounds, const CanvasRect& area,
                                    int radius);

// Calls visit(x, y) for every border pixel of the mask inside bounds.
template <typename Visit>
void ForEachBorderPixel(const MaskPixels& mask, const CanvasRect& bounds, Visit visit) {
  const CanvasRect& r = mask.Rect();
  for (int y = bounds.top; y < bounds.bottom; ++y) {
    const uint8_t* row = mask.Row(y) - r.left;
    const uint8_t* above = y > r.top ? mask.Row(y - 1) - r.left : nullptr;
    const uint8_t* below = y + 1 < r.bottom ? mask.Row(y + 1) - r.left : nullptr;
    const bool edgeRow = y == r.top || y == r.bottom - 1;
    for (int x = bounds.left; x < bounds.right; ++x) {
      if (row[x] < kVisibleThreshold) continue;
      const bool border = edgeRow || x == r.left || x == r.right - 1 || row[x - 1] < kVisibleThreshold ||
                          row[x + 1] < kVisibleThreshold || above[x] < kVisibleThreshold ||
                          below[x] < kVisibleThreshold;
      if (border) visit(x, y);
    }
  }
}

}  // namespace lumaro
