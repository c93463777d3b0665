/*
 * Replaces colours that stand out from their window by the mean of the other covered pixels, and
 * averages coverage. ForEachWindowRow supplies the sums for each row, and the lambda writes only
 * that row. The test against the sums comes first; the eight neighbours are looked at just for
 * pixels that fail it.
 */
#include "adjust/filters/SpeckFilter.h"

#include <algorithm>
#include <cstdlib>

#include "adjust/filters/BoxFilters.h"
#include "adjust/filters/WindowSums.h"

namespace lumaro {
namespace {

// Whether a pixel with at least two close neighbours in some channel (or
// alone among covered pixels) keeps its colour: neighbours are the eight
// around it inside the rectangle with coverage, close is a difference below 5.
bool HasCloseNeighbours(const FilterPlanes& planes, int row, int x) {
  const uint8_t* pixel = planes.source.Row(row) + 4 * int64_t(x);
  int close[3] = {0, 0, 0};
  for (int dy = -1; dy <= 1; ++dy) {
    const int y = row + dy;
    if (y < 0 || y >= planes.rect.height) continue;
    const uint8_t* line = planes.source.Row(y);
    for (int dx = -1; dx <= 1; ++dx) {
      const int column = x + dx;
      if ((dx == 0 && dy == 0) || column < 0 || column >= planes.rect.width) continue;
      const uint8_t* other = line + 4 * int64_t(column);
      if (other[3] == 0) continue;
      for (int c = 0; c < 3; ++c)
        if (std::abs(int(other[c]) - int(pixel[c])) < 5) ++close[c];
    }
  }
  // Two close neighbours in one channel are enough, whatever the other channels show.
  return close[0] >= 2 || close[1] >= 2 || close[2] >= 2;
}

}  // namespace

void SpeckFilterPixels(const FilterPlanes& planes, int radius, int workers) {
  radius = LimitWindowRadius(radius, planes.rect);
  ForEachWindowRow(planes.rect, planes.source, radius, workers, [&](int row, const WindowRow& sums) {
    const uint8_t* in = planes.source.Row(row);
    uint8_t* out = planes.output.Row(row);
    for (int x = 0; x < planes.rect.width; ++x) {
      const uint8_t* p = in + 4 * int64_t(x);
      uint8_t* q = out + 4 * int64_t(x);
      // Whole division: 9 positions with a coverage sum of 8 give 0, and the pixel is cleared.
      const int coverage = sums.coverage[x] / sums.positions[x];
      if (coverage == 0) {
        q[0] = q[1] = q[2] = q[3] = 0;
        continue;
      }
      const int64_t g = sums.opaque[x];
      const int32_t* colourSums[3] = {sums.blue, sums.green, sums.red};
      bool speck = false;
      // For a covered pixel this asks, without dividing, whether it lies more than 5 from the mean
      // of the others. With g = 9, a value of 100 and eight others of 90, the sum is 820 and 900 -
      // 820 = 80 exceeds 40; the new value is (820 - 100) / 8 = 90.
      for (int c = 0; c < 3 && !speck; ++c) speck = std::llabs(p[c] * g - colourSums[c][x]) > 5 * (g - 1);
      // g > 1 also keeps the division by g - 1 from dividing by 0.
      if (speck && g > 1 && !HasCloseNeighbours(planes, row, x)) {
        for (int c = 0; c < 3; ++c) q[c] = uint8_t(std::clamp<int64_t>((colourSums[c][x] - p[c]) / (g - 1), 0, 255));
      } else {
        q[0] = p[0], q[1] = p[1], q[2] = p[2];
      }
      q[3] = uint8_t(coverage);
    }
  });
}

}  // namespace lumaro
