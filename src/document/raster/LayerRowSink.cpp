/*
 * Turns rows that arrive top to bottom into bands of bottom-up layer rows and hands each band to a
 * sink.
 */
#include "document/raster/LayerRowSink.h"

#include <algorithm>

#include "document/raster/PixelRows.h"

namespace lumaro {

int LayerBandRows(int width) {
  constexpr uint64_t kBandBytes = uint64_t{256} << 10;
  return static_cast<int>(std::clamp<uint64_t>(kBandBytes / (uint64_t(std::max(width, 1)) * 4), 1, 64));
}

bool LayerBandFiller::Add(int y, const uint8_t* bgr, bool lastOfRun) {
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  // With bandRows 16, three rows fill slots 15, 14 and 13, so an early end passes on from slot 13.
  uint8_t* lowest = band + rowBytes * static_cast<size_t>(bandRows - 1 - inBand);
  BgrToOpaqueBgra(bgr, lowest, width);
  ++inBand;
  if (inBand < bandRows && !lastOfRun) return true;
  const int count = inBand;
  inBand = 0;
  return sink->Put(height - 1 - y, count, lowest);
}

}  // namespace lumaro
