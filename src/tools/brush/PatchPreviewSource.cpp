/*
 * Builds each display row in up to three steps: the layer's own pixels go into out, a second row
 * is fetched from the drag's distance away, and the two are mixed by the mask's values before the
 * mix replaces out. The vectors are scratch rows kept from call to call, so one object can work on
 * only one row at a time.
 */
#include "tools/brush/PatchPreviewSource.h"

#include <cstring>

#include "pixel/SelectionWeight.h"

namespace lumaro {

PatchPreviewSource::PatchPreviewSource(FileDynamicStore& store, LayerPtr layer, LayerPtr mask, PixelPoint shift,
                                       bool toDestination)
    : store_(store), layer_(std::move(layer)), mask_(std::move(mask)), shift_(shift), toDestination_(toDestination) {
  if (layer_) layerRows_ = LayerRowSource::Of(store_, *layer_);
  if (mask_) maskRows_ = LayerRowSource::Of(store_, *mask_);
}

void PatchPreviewSource::ReadLayer(int y, const int* columns, int count, uint8_t* out) {
  std::memset(out, 0, size_t(count) * 4);
  if (!layerRows_) return;
  const StoreView row = layerRows_->MapRow(store_, y);
  layerRows_->ReadPixels(row.data(), columns, count, out);
}

void PatchPreviewSource::ReadRow(int canvasY, const int* columns, int count, uint8_t* out) {
  if (count <= 0) return;
  ReadLayer(canvasY, columns, count, out);
  if (!maskRows_) return;
  // The selection value that weighs each pixel and where the pixel laid
  // over it comes from.
  moved_.resize(size_t(count));
  values_.resize(size_t(count));
  copied_.resize(size_t(count) * 4);
  // With a shift of 10, column 50 takes both mask value and pixel from column 40 toward the
  // destination; from the source, it takes the mask value at 50 and the pixel at 60.
  const int maskY = toDestination_ ? canvasY - shift_.y : canvasY;
  const int fromY = toDestination_ ? canvasY - shift_.y : canvasY + shift_.y;
  for (int i = 0; i < count; ++i) moved_[size_t(i)] = columns[i] - shift_.x;
  const StoreView maskRow = maskRows_->MapRow(store_, maskY);
  maskRows_->ReadValues(maskRow.data(), toDestination_ ? moved_.data() : columns, count, values_.data());
  bool any = false;
  for (int i = 0; i < count && !any; ++i) any = values_[size_t(i)] != 0;
  // A row without selected pixels stays the plain layer and needs no second read.
  if (!any) return;
  if (!toDestination_)
    for (int i = 0; i < count; ++i) moved_[size_t(i)] = columns[i] + shift_.x;
  ReadLayer(fromY, moved_.data(), count, copied_.data());
  WeightRowBySelection(out, copied_.data(), values_.data(), count);
  std::memcpy(out, copied_.data(), size_t(count) * 4);
}

}  // namespace lumaro
