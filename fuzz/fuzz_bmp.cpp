// BMP files as hostile bytes: the editor's own 24/32-bit reader for the plain
// files it takes, the codec layer's reader for every other BMP.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "RasterFuzzCommon.h"
#include "document/raster/BmpFormat.h"
#include "document/raster/OwnBmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumaro;
  BmpHeaders headers;
  if (ParseBmpHeaders(data, size, headers) && IsPlainBmp(headers)) {
    RasterImage image;
    if (ReadOwnBmp(data, size, image, fuzzing::kFuzzPixelCap) == DecodeResult::Ok) {
      fuzzing::CheckShape(image);
      // Rows the file holds come through unchanged.
      const int64_t fileStride = RowStride(image.width, headers.bitCount);
      if (headers.bitCount == 24 && static_cast<uint64_t>(54 + fileStride) <= size &&
          std::memcmp(image.Row(0), data + 54, static_cast<size_t>(image.width) * 3) != 0)
        __builtin_trap();
    }
  }
  return fuzzing::FuzzFormat(data, size, FileFormat::Bmp);
}
