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
  int32_t* opaque = columns[0].data();
  int32_t* blue = columns[1].data();
  int32_t* green = columns[2].data();
  int32_t* red = columns[3].data();
  int32_t* coverage = columns[4].data();
  for (int x = 0; x < width; ++x) {
    const uint8_t* p = row + 4 * int64_t(x);
    // Without branches: a pixel without coverage adds 0 to the colour sums.
    const int32_t counted = sign * int32_t(p[3] > 0);
    opaque[x] += counted;
    blue[x] += counted * p[0];
    green[x] += counted * p[1];
    red[x] += counted * p[2];
    coverage[x] += sign * p[3];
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
      // Slide the window along the row, plane by plane: a column enters on
      // the right (while there is one) and leaves on the left (once the
      // window has passed it).
      for (int p = 0; p < kPlanes; ++p) {
        const int32_t* column = columns[size_t(p)].data();
        int32_t* out = sums[size_t(p) + 1].data();
        int32_t window = 0;
        for (int x = 0; x <= std::min(radius, width - 1); ++x) window += column[x];
        out[0] = window;
        const int middleEnd = std::max(1, width - radius);  // x + radius < width below this
        int x = 1;
        for (; x < std::min(radius + 1, middleEnd); ++x) out[x] = window += column[x + radius];
        for (; x < middleEnd; ++x) out[x] = window += column[x + radius] - column[x - radius - 1];
        for (; x < std::min(radius + 1, width); ++x) out[x] = window;
        for (; x < width; ++x) out[x] = window -= column[x - radius - 1];
      }
      for (int x = 0; x < width; ++x)
        sums[0][size_t(x)] = rows * (std::min(x + radius, width - 1) - std::max(x - radius, 0) + 1);
      rule(y, WindowRow{sums[0].data(), sums[1].data(), sums[2].data(), sums[3].data(), sums[4].data(),
                        sums[5].data()});
    }
  });
}

}  // namespace lumaro
