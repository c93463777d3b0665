#include "adjust/filters/WindowSums.h"

#include <algorithm>
#include <array>

#include "pixel/RowRanges.h"

namespace lumaro {
namespace {

// Per column: opaque count, blue, green, red and coverage sums over the rows
// of the window.
constexpr int kPlanes = 5;

void AddRow(const uint8_t* row, int width, int sign, std::array<std::vector<int32_t>, kPlanes>& columns) {
  for (int x = 0; x < width; ++x) {
    const uint8_t* p = row + 4 * int64_t(x);
    const int32_t covered = p[3] > 0 ? 1 : 0;
    columns[0][size_t(x)] += sign * covered;
    if (covered) {
      columns[1][size_t(x)] += sign * p[0];
      columns[2][size_t(x)] += sign * p[1];
      columns[3][size_t(x)] += sign * p[2];
    }
    columns[4][size_t(x)] += sign * p[3];
  }
}

}  // namespace

void ForEachWindowRow(const RowRect& rect, const RowPlane<const uint8_t>& source, int radius, int workers,
                      const std::function<void(int row, const WindowRow& sums)>& rule) {
  const int width = rect.width;
  const int height = rect.height;
  if (width <= 0 || height <= 0) return;
  radius = std::max(radius, 0);
  ForEachRowRange(height, workers, [&](int first, int last) {
    std::array<std::vector<int32_t>, kPlanes> columns;
    for (auto& column : columns) column.assign(size_t(width), 0);
    std::array<std::vector<int32_t>, kPlanes + 1> sums;  // positions first
    for (auto& sum : sums) sum.assign(size_t(width), 0);
    // The window rows of the first row of this range.
    const int top = std::max(first - radius, 0);
    const int bottom = std::min(first + radius, height - 1);
    for (int y = top; y <= bottom; ++y) AddRow(source.Row(y), width, 1, columns);
    for (int y = first; y < last; ++y) {
      if (y > first) {
        if (y - radius - 1 >= 0) AddRow(source.Row(y - radius - 1), width, -1, columns);
        if (y + radius < height) AddRow(source.Row(y + radius), width, 1, columns);
      }
      const int rows = std::min(y + radius, height - 1) - std::max(y - radius, 0) + 1;
      // Slide the window along the row.
      std::array<int64_t, kPlanes> window{};
      const int right = std::min(radius, width - 1);
      for (int x = 0; x <= right; ++x)
        for (int p = 0; p < kPlanes; ++p) window[size_t(p)] += columns[size_t(p)][size_t(x)];
      for (int x = 0; x < width; ++x) {
        if (x > 0) {
          const int leaving = x - radius - 1;
          const int entering = x + radius;
          for (int p = 0; p < kPlanes; ++p) {
            if (leaving >= 0) window[size_t(p)] -= columns[size_t(p)][size_t(leaving)];
            if (entering < width) window[size_t(p)] += columns[size_t(p)][size_t(entering)];
          }
        }
        const int span = std::min(x + radius, width - 1) - std::max(x - radius, 0) + 1;
        sums[0][size_t(x)] = rows * span;
        for (int p = 0; p < kPlanes; ++p) sums[size_t(p) + 1][size_t(x)] = int32_t(window[size_t(p)]);
      }
      rule(y, WindowRow{sums[0].data(), sums[1].data(), sums[2].data(), sums[3].data(), sums[4].data(),
                        sums[5].data()});
    }
  });
}

}  // namespace lumaro
