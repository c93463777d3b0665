#include "document/raster/RasterImage.h"

#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace lumaro {

namespace {

// Large pictures are filled row by row right after they are sized: in 2 MiB
// pages the system sets them up with a few hundred faults instead of one per
// 4 KiB. Only a hint; nothing depends on it.
void PreferLargePages(uint8_t* data, size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr uintptr_t kLarge = uintptr_t{2} << 20;
  if (size < 4 * kLarge) return;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kLarge - 1) & ~(kLarge - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kLarge - 1);
  if (end > begin) (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace

bool RasterImage::Allocate(int w, int h, int bits, int64_t pixelCap) {
  Clear();
  if (w <= 0 || h <= 0 || (bits != 24 && bits != 8)) return false;
  if (static_cast<int64_t>(w) * static_cast<int64_t>(h) > pixelCap) return false;
  const int64_t rowBytes = RowStride(w, bits);
  try {
    pixels.resize(static_cast<size_t>(rowBytes * h));  // zero
    PreferLargePages(pixels.data(), pixels.size());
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
