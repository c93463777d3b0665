/*
 * Replaces square cells by their mean in two passes per band: the first sums the source pixels of
 * each cell, the second writes the cell's one colour to its output pixels. Whole bands are shared
 * out, so no cell is split between workers and the sums need no locking. WeightMosaicPixel then
 * blends a mosaic pixel with the old one under a selection.
 */
#include "adjust/filters/Mosaic.h"

#include <algorithm>
#include <vector>

namespace lumaro {

void MosaicPixels(const FilterPlanes& planes, int size, int workers) {
  size = std::max(size, 1);
  const int width = planes.rect.width;
  const int height = planes.rect.height;
  // Rounded up, so height 10 with size 4 gives 3 bands, the last one 2 rows high.
  const int bands = (height + size - 1) / size;
  // Each band of cells is read and written by one worker.
  ForEachRowRange(bands, workers, [&](int firstBand, int lastBand) {
    const int cells = (width + size - 1) / size;
    std::vector<int64_t> sums(size_t(cells) * 5);
    for (int band = firstBand; band < lastBand; ++band) {
      const int top = band * size;
      const int bottom = std::min(top + size, height);
      std::fill(sums.begin(), sums.end(), 0);
      for (int y = top; y < bottom; ++y) {
        const uint8_t* p = planes.source.Row(y);
        for (int x = 0; x < width; ++x, p += 4) {
          // Five sums per cell: three colours and a count over covered pixels, then coverage over
          // all pixels.
          int64_t* cell = sums.data() + 5 * (x / size);
          if (p[3] > 0) {
            cell[0] += p[0];
            cell[1] += p[1];
            cell[2] += p[2];
            cell[3] += 1;
          }
          cell[4] += p[3];
        }
      }
      std::vector<uint8_t> colours(size_t(cells) * 4);
      for (int c = 0; c < cells; ++c) {
        const int64_t* cell = sums.data() + 5 * c;
        const int64_t area = int64_t(std::min(size, width - c * size)) * (bottom - top);
        uint8_t* colour = colours.data() + 4 * c;
        for (int k = 0; k < 3; ++k) colour[k] = cell[3] > 0 ? uint8_t(cell[k] / cell[3]) : 0;
        colour[3] = uint8_t(cell[4] / area);
      }
      for (int y = top; y < bottom; ++y) {
        uint8_t* q = planes.output.Row(y);
        for (int x = 0; x < width; ++x, q += 4) std::copy_n(colours.data() + 4 * (x / size), 4, q);
      }
    }
  });
}

void WeightMosaicPixel(const uint8_t* old, uint8_t* out, int m) {
  if (m >= 100) return;
  if (m <= 0 || (old[3] > 0 && out[3] == 0)) {
    std::copy_n(old, 4, out);
    return;
  }
  const int r = out[3] * m / 100;
  if (old[3] == 0) {
    out[3] = uint8_t(r);
    return;
  }
  for (int c = 0; c < 3; ++c) out[c] = uint8_t(old[c] + (out[c] - old[c]) * m / 100);
  // With m = 50, mosaic coverage 80 and old coverage 50, r is 40 and the result 40 + 60 * 50 / 100
  // = 70.
  out[3] = uint8_t(r + (100 - r) * old[3] / 100);
}

}  // namespace lumaro
