#pragma once
// Where a reader that does not keep the picture whole puts its rows: bands of
// opaque 32-bit layer rows (blue, green, red, coverage 100; see PixelRows.h),
// written on as soon as they are made.
#include <cstddef>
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

// Rows in a band handed to a sink: about 256 KiB of layer rows, at least one.
int LayerBandRows(int width);

// Rows a reader makes top to bottom, gathered into bands of layer rows for a
// sink. The band fills from its end (the later a row, the lower it lies) and
// goes to the sink when full or when the run of rows ends. It holds nothing
// of its own (the band memory is the reader's), so a reader may leave it by
// longjmp.
struct LayerBandFiller {
  LayerRowSink* sink = nullptr;
  uint8_t* band = nullptr;  // bandRows rows of width * 4 bytes
  int width = 0;
  int height = 0;  // of the whole picture
  int bandRows = 1;
  int inBand = 0;
  // Row y (counted from the top) of blue, green, red pixels; rows come in
  // order, each once. lastOfRun ends the band early. False when the sink
  // refused.
  bool Add(int y, const uint8_t* bgr, bool lastOfRun);
};

}  // namespace lumaro
