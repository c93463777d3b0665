#include "document/raster/RasterImage.h"

#include <new>

#include "platform/SystemCalls.h"

namespace lumaro {

namespace {

// Large pictures are filled row by row right after they are sized: in huge
// pages the system sets them up with a few hundred faults instead of one per
// small page. Only a hint; nothing depends on it.
constexpr size_t kLargePictureBytes = size_t{8} << 20;

}  // namespace

bool RasterImage::Allocate(int w, int h, int bits, int64_t pixelCap) {
  Clear();
  if (w <= 0 || h <= 0 || (bits != 24 && bits != 8)) return false;
  if (static_cast<int64_t>(w) * static_cast<int64_t>(h) > pixelCap) return false;
  const int64_t rowBytes = RowStride(w, bits);
  try {
    pixels.resize(static_cast<size_t>(rowBytes * h));  // zero
    if (pixels.size() >= kLargePictureBytes) AdviseHugePages(pixels.data(), pixels.size());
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
  PixelBytes().swap(pixels);
  width = height = 0;
  bitsPerPixel = 24;
  stride = 0;
  palette.fill(0);
  colourCount = 0;
  incomplete = false;
}

}  // namespace lumaro
