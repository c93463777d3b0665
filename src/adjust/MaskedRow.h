#pragma once
// The loop of an operation that weights by the selection pixel by pixel.
#include <algorithm>
#include <cstring>

#include "pixel/RowOperation.h"

namespace lumaro {

// Calls pixel(in, out, m) for every pixel of a row with a mask whose
// selection value m (values above 100 count as 100) is above 0; a pixel
// with m = 0 is copied. in and out point at 4 bytes B, G, R, A.
template <typename PerPixel>
void ForEachSelectedPixel(const PixelRow& row, PerPixel pixel) {
  const uint8_t* in = row.source;
  uint8_t* out = row.output;
  for (int i = 0; i < row.width; ++i, in += 4, out += 4) {
    const int m = std::min<int>(row.mask[i], 100);
    if (m == 0)
      std::memcpy(out, in, 4);
    else
      pixel(in, out, m);
  }
}

}  // namespace lumaro
