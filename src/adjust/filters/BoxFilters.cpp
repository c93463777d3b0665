/*
 * Blurs or sharpens from sums over a square window around each pixel, which ForEachWindowRow hands
 * over a row at a time. Coverage is averaged over the window's positions, while colours use the
 * separate opaque count. A pixel whose averaged coverage comes to 0 is written as all zeros.
 */
#include "adjust/filters/BoxFilters.h"

#include <algorithm>

#include "adjust/filters/WindowSums.h"
#include "pixel/Reciprocal.h"

namespace lumaro {

// A 100 x 40 rectangle allows at most 39; an empty one gives 0.
int LimitWindowRadius(int radius, const RowRect& rect) {
  return std::max(0, std::min(radius, std::min(rect.width, rect.height) - 1));
}

void BoxBlurPixels(const FilterPlanes& planes, int radius, int workers) {
  // Every count of a window lies in 1 .. (2r + 1)^2.
  const int64_t side = 2 * int64_t(std::max(radius, 0)) + 1;
  // The table need not exceed the rectangle's pixel count, so a large radius on a small area keeps
  // it small.
  const ReciprocalTable divide(int(std::min<int64_t>(side * side, int64_t(planes.rect.width) * planes.rect.height)));
  ForEachWindowRow(planes.rect, planes.source, radius, workers, [&](int row, const WindowRow& sums) {
    uint8_t* out = planes.output.Row(row);
    for (int x = 0; x < planes.rect.width; ++x, out += 4) {
      const int coverage = int(divide.Divide(sums.coverage[x], sums.positions[x]));
      if (coverage == 0) {
        out[0] = out[1] = out[2] = out[3] = 0;
        continue;
      }
      const int n = sums.opaque[x];
      out[0] = uint8_t(divide.Divide(sums.blue[x], n));
      out[1] = uint8_t(divide.Divide(sums.green[x], n));
      out[2] = uint8_t(divide.Divide(sums.red[x], n));
      out[3] = uint8_t(coverage);
    }
  });
}

void SharpenPixels(const FilterPlanes& planes, int radius, int amount, int workers) {
  ForEachWindowRow(planes.rect, planes.source, radius, workers, [&](int row, const WindowRow& sums) {
    const uint8_t* in = planes.source.Row(row);
    uint8_t* out = planes.output.Row(row);
    for (int x = 0; x < planes.rect.width; ++x, in += 4, out += 4) {
      const int coverage = sums.coverage[x] / sums.positions[x];
      if (coverage == 0) {
        out[0] = out[1] = out[2] = out[3] = 0;
        continue;
      }
      const int64_t n = sums.opaque[x];
      const int32_t* colourSums[3] = {sums.blue, sums.green, sums.red};
      for (int c = 0; c < 3; ++c) {
        // The difference from the window's mean is not divided by n, so the effect grows with the
        // window: value 120, n 9, sum 900 and amount 10 add 180 * 10 / 100 = 18. The 64-bit n
        // keeps the products from overflowing.
        const int64_t value = in[c] + ((in[c] * n - colourSums[c][x]) * amount) / 100;
        out[c] = uint8_t(std::clamp<int64_t>(value, 0, 255));
      }
      out[3] = uint8_t(coverage);
    }
  });
}

}  // namespace lumaro
