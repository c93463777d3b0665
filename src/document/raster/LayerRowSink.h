#pragma once
// Where a reader that does not keep the picture whole puts its rows: bands of
// opaque 32-bit layer rows (blue, green, red, coverage 100; see PixelRows.h),
// written on as soon as they are made.
#include <cstdint>

namespace lumaro {

class LayerRowSink {
 public:
  virtual ~LayerRowSink() = default;
  // count rows from row firstFromBottom (counted from the bottom of the
  // picture) upwards, the bottom one first, width * 4 bytes each. Bands never
  // overlap; two threads may hand over bands at the same time. False stops the
  // reader, which then fails.
  virtual bool Put(int firstFromBottom, int count, const uint8_t* rows) = 0;
};

}  // namespace lumaro
