/*
 * Turns a writer's requests for single rows into bands composed in advance. Row finds the band
 * that holds the row and takes it from bands_, whose helper fills it through Compose; a request
 * that breaks the sequence goes through Restart. Bands are numbered from the start of the run, not
 * from the edge of the canvas.
 */
#include "document/FlattenPipeline.h"

#include <algorithm>

#include "layers/LayerBuffer.h"

namespace lumaro {

namespace {

uint64_t SlotBytes(uint64_t stride, int width, int height, int bandRows) {
  return width > 0 && height > 0 ? stride * uint64_t(std::min(bandRows, height)) : 0;
}

}  // namespace

FlattenPipeline::FlattenPipeline(LayerManager& layers, int width, int height, int bandRows, bool bottomUp)
    : layers_(layers),
      width_(width),
      height_(height),
      bandRows_(std::max(bandRows, 1)),
      step_(bottomUp ? -1 : 1),
      stride_(layer_buffer::Stride(width, 24)),
      bands_(SlotBytes(stride_, width_, height_, bandRows_), [this](int band, uint8_t* out) { Compose(band, out); }) {}

void FlattenPipeline::Restart(int firstRow) {
  bands_.Stop();
  composer_.reset();
  startRow_ = firstRow;
  nextRow_ = firstRow;
  // A run going up from row 99 has 100 rows left; with 64 rows a band the rounding up gives 2
  // bands.
  const int rowsLeft = step_ > 0 ? height_ - firstRow : firstRow + 1;
  bands_.Start((rowsLeft + bandRows_ - 1) / bandRows_);
}

void FlattenPipeline::Compose(int band, uint8_t* out) {
  if (!composer_) {
    composer_.emplace(layers_.Store(), layers_.Layers());
    composer_->SetColumns(0, width_);
  }
  const int first = startRow_ + step_ * band * bandRows_;
  const int rowsLeft = step_ > 0 ? height_ - first : first + 1;
  const int count = std::min(bandRows_, rowsLeft);
  for (int i = 0; i < count; ++i) composer_->ComposeRowOnWhite(first + step_ * i, out + stride_ * uint64_t(i), 3);
}

const uint8_t* FlattenPipeline::Row(int y) {
  if (!Ready() || y < 0 || y >= height_) return nullptr;
  if (!bands_.Running() || y != nextRow_) Restart(y);
  // Rows from the start of the run, in the order they are asked for.
  const int offset = (y - startRow_) * step_;
  // Going up from row 99 in bands of 64, row 30 has offset 69: band 1, row 5.
  const int band = offset / bandRows_;
  const uint8_t* rows = bands_.Take(band);
  if (!rows) return nullptr;
  nextRow_ = y + step_;
  return rows + stride_ * uint64_t(offset - band * bandRows_);
}

}  // namespace lumaro
