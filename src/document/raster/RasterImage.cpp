#include "document/raster/RasterImage.h"

#include <new>

namespace lumaro {

bool RasterImage::Allocate(int w, int h, int bits, int64_t pixelCap) {
  Clear();
  if (w <= 0 || h <= 0 || (bits != 24 && bits != 8)) return false;
  if (static_cast<int64_t>(w) * static_cast<int64_t>(h) > pixelCap) return false;
  const int64_t rowBytes = RowStride(w, bits);
  try {
    pixels.assign(static_cast<size_t>(rowBytes * h), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  width = w;
  height = h;
  bitsPerPixel = bits;
  stride = rowBytes;
  return true;
}

void RasterImage::Clear() {
  std::vector<uint8_t>().swap(pixels);
  width = height = 0;
  bitsPerPixel = 24;
  stride = 0;
  palette.fill(0);
  colourCount = 0;
  incomplete = false;
}

}  // namespace lumaro
