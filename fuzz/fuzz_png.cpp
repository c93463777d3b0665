// PNG files (every colour type and depth, interlaced or not) as hostile bytes through the codec layer;
// small pictures go through the writer of the same format and back.
#include <cstddef>
#include <cstdint>

#include "RasterFuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return lumaro::fuzzing::FuzzFormat(data, size, lumaro::FileFormat::Png);
}
