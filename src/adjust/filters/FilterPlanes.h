#pragma once
// What the neighbourhood filters work on: a rectangle of 32-bit pixels (B, G,
// R, A with A the coverage 0-100) read through a row plane and written
// through another, rows in the order the layer stores them. A filter writes
// the new pixels of the whole rectangle; the selection is applied afterwards
// by one of the weighting rules below, pixel by pixel from the old and the new
// pixel.
#include <cstdint>

#include "pixel/RowOperation.h"

namespace lumaro {

struct FilterPlanes {
  RowRect rect;
  RowPlane<const uint8_t> source;
  RowPlane<uint8_t> output;
};

// The rule of the filters that may change coverage (box blur, sharpen, the
// speck filter): m = 100 takes the new pixel, m = 0 keeps the old; between,
// a new pixel without coverage keeps the old one, an old pixel without
// coverage takes the new one, and otherwise all four bytes move by m percent.
inline void WeightCoveragePixel(const uint8_t* old, uint8_t* out, int m) {
  if (m >= 100) return;
  if (m <= 0 || out[3] == 0) {
    for (int c = 0; c < 4; ++c) out[c] = old[c];
    return;
  }
  if (old[3] == 0) return;
  for (int c = 0; c < 4; ++c) out[c] = uint8_t(old[c] + (out[c] - old[c]) * m / 100);
}

// Applies rule(old, new, m) to every pixel of the output under a selection
// (mask rows match the rectangle's rows; a null mask origin means everything
// is selected, and nothing is done).
template <typename Rule>
void WeightFilteredRows(const FilterPlanes& planes, const RowPlane<const uint8_t>& mask, Rule rule) {
  if (!mask.origin) return;
  for (int y = 0; y < planes.rect.height; ++y) {
    const uint8_t* old = planes.source.Row(y);
    uint8_t* out = planes.output.Row(y);
    const uint8_t* values = mask.Row(y);
    for (int x = 0; x < planes.rect.width; ++x) rule(old + 4 * int64_t(x), out + 4 * int64_t(x), int(values[x]));
  }
}

}  // namespace lumaro
