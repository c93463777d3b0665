/*
 * Marks the pixels near a mask's border with an exact Euclidean distance transform in two stages.
 * Sweeps down and up first give each pixel of a domain covering bounds and area its vertical
 * distance to a border pixel. Each row of the area then combines those distances into squared ones
 * and compares them with the squared radius.
 */
#include "selection/BorderDistance.h"

#include <algorithm>

namespace lumaro {
namespace {

// Division in C++ rounds towards zero, but a crossing left of column 0 must round down: -3 / 2 has
// to give -2, not -1.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

std::vector<uint8_t> MarkNearBorder(const MaskPixels& mask, const CanvasRect& bounds, const CanvasRect& area,
                                    int radius) {
  // Made before the checks, so refused input still returns zeros of the size the caller expects.
  std::vector<uint8_t> marks(size_t(std::max(0, area.Width())) * size_t(std::max(0, area.Height())), 0);
  if (radius < 0 || radius > kMaxBorderRadius || area.IsEmpty() || bounds.IsEmpty() || !mask) return marks;
  // The domain holds the border pixels and the area.
  const CanvasRect d{std::min(bounds.left, area.left), std::min(bounds.top, area.top),
                     std::max(bounds.right, area.right), std::max(bounds.bottom, area.bottom)};
  const int64_t width = d.Width();
  const int64_t height = d.Height();
  // Vertical distance to the nearest border pixel of the same column, capped
  // at radius + 1 (anything farther is out of reach all the same).
  const int cap = radius + 1;
  // The cap is at most 255, which just fits a byte. A capped distance cannot mark anything: for
  // radius 3 it is 4, and 16 exceeds 9.
  std::vector<uint8_t> columnDistance(size_t(width * height), uint8_t(cap));
  const auto at = [&](int64_t x, int64_t y) -> uint8_t& { return columnDistance[size_t(y * width + x)]; };
  ForEachBorderPixel(mask, bounds, [&](int x, int y) { at(x - d.left, y - d.top) = 0; });
  for (int64_t y = 1; y < height; ++y) {
    uint8_t* row = &at(0, y);
    const uint8_t* up = &at(0, y - 1);
    for (int64_t x = 0; x < width; ++x) row[x] = uint8_t(std::min<int>(row[x], std::min(up[x] + 1, cap)));
  }
  for (int64_t y = height - 2; y >= 0; --y) {
    uint8_t* row = &at(0, y);
    const uint8_t* down = &at(0, y + 1);
    for (int64_t x = 0; x < width; ++x) row[x] = uint8_t(std::min<int>(row[x], std::min(down[x] + 1, cap)));
  }
  // Along each row of the area: the lower envelope of the parabolas
  // (x - i)^2 + g(i)^2, with g the vertical distances of that row.
  const int64_t limit = int64_t(radius) * radius;
  std::vector<int64_t> starts(static_cast<size_t>(width)), sites(static_cast<size_t>(width)),
      distance(static_cast<size_t>(width));
  for (int y = area.top; y < area.bottom; ++y) {
    const uint8_t* g = &at(0, y - d.top);
    const auto f = [&](int64_t x, int64_t i) { return (x - i) * (x - i) + int64_t(g[i]) * g[i]; };
    // The last column where site i is at least as near as the later site u. With i = 0, g = 0 and
    // u = 4, g = 2 it is 20 / 8 rounded down, 2, so u takes over at column 3.
    const auto separation = [&](int64_t i, int64_t u) {
      return FloorDiv(u * u - i * i + int64_t(g[u]) * g[u] - int64_t(g[i]) * g[i], 2 * (u - i));
    };
    // sites[0..q] is a stack of the columns whose parabolas form the envelope, left to right;
    // starts holds the first column each one rules, and starts[0] stays 0.
    int64_t q = 0;
    sites[0] = 0;
    starts[0] = 0;
    for (int64_t u = 1; u < width; ++u) {
      while (q >= 0 && f(starts[size_t(q)], sites[size_t(q)]) > f(starts[size_t(q)], u)) --q;
      if (q < 0) {
        q = 0;
        sites[0] = u;
      } else {
        const int64_t w = 1 + separation(sites[size_t(q)], u);
        // A parabola that would take over only past the row's end is dropped.
        if (w < width) {
          ++q;
          sites[size_t(q)] = u;
          starts[size_t(q)] = w;
        }
      }
    }
    // Read from right to left, so a site can be popped once its first column is done.
    for (int64_t u = width - 1; u >= 0; --u) {
      distance[size_t(u)] = f(u, sites[size_t(q)]);
      if (u == starts[size_t(q)]) --q;
    }
    uint8_t* out = marks.data() + size_t(y - area.top) * size_t(area.Width());
    for (int x = area.left; x < area.right; ++x) out[x - area.left] = distance[size_t(x - d.left)] <= limit;
  }
  return marks;
}

}  // namespace lumaro
