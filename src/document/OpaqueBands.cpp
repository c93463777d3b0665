/*
 * Cuts a decoded picture into bands of layer rows and lets BandPipeline call Convert to fill each
 * one. The constructor sizes the band memory, counts the bands and only then starts the pipeline.
 */
#include "document/OpaqueBands.h"

#include <algorithm>

#include "document/raster/PixelRows.h"
#include "document/raster/RasterImport.h"

namespace lumaro {

namespace {

// Nothing to convert (0) when the picture is missing or wider than a layer row.
uint64_t SlotBytes(const RasterImport& import, uint64_t stride, int bandRows) {
  const int height = import.Height();
  if (!import.HasImage() || height <= 0 || uint64_t(import.Width()) * 4 > stride) return 0;
  return stride * uint64_t(std::min(bandRows, height));
}

}  // namespace

OpaqueBands::OpaqueBands(const RasterImport& import, uint64_t layerStride, int bandRows)
    : import_(import),
      stride_(layerStride),
      bandRows_(std::max(bandRows, 1)),
      bands_(SlotBytes(import, layerStride, bandRows_), [this](int band, uint8_t* out) { Convert(band, out); }) {
  if (!bands_.Ready()) return;
  // Rounds up so that a partial band counts: 100 rows in bands of 32 give (100 + 31) / 32 = 4
  // bands, and RowsIn(3) is 100 - 96 = 4.
  bandCount_ = (import_.Height() + bandRows_ - 1) / bandRows_;
  bands_.Start(bandCount_);
}

int OpaqueBands::RowsIn(int band) const { return std::min(bandRows_, import_.Height() - band * bandRows_); }

void OpaqueBands::Convert(int band, uint8_t* out) const {
  const int first = band * bandRows_;
  const int count = RowsIn(band);
  const int width = import_.Width();
  for (int i = 0; i < count; ++i) BgrToOpaqueBgra(import_.Row(first + i), out + stride_ * uint64_t(i), width);
}

}  // namespace lumaro
