// JPEG files as hostile bytes through the two-decompressor path: the helper
// takes over at a row chosen by the last input byte, so that small pictures
// exercise the skipping, the dropped rows and the two error exits.
#include <cstddef>
#include <cstdint>

#include "RasterFuzzCommon.h"
#include "document/raster/CodecParts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int splitRow = 8 * (1 + data[size - 1] % 32);
  lumaro::RasterImage image;
  const auto result = lumaro::codec::DecodeJpeg(lumaro::MemorySource(data, size - 1), image, lumaro::fuzzing::kFuzzPixelCap, splitRow);
  if (result != lumaro::DecodeResult::Ok) {
    if (!image.Empty() && result == lumaro::DecodeResult::TooLarge) __builtin_trap();
    return 0;
  }
  lumaro::fuzzing::CheckShape(image);
  return 0;
}
