/*
 * Builds a preview row by reading the layer's pixels into before_, the mask values of the same
 * columns into values_, and letting the operation write the result. Both buffers are reused
 * between calls, so one object cannot serve two threads at once. The store is held by reference
 * and must outlive the object.
 */
#include "layers/OperationLayerSource.h"

#include <cstring>

namespace lumaro {

OperationLayerSource::OperationLayerSource(FileDynamicStore& store, const LayerRowSource& layer,
                                           std::shared_ptr<const RowOperation> operation,
                                           std::optional<LayerRowSource> mask)
    : store_(store), layer_(layer), operation_(std::move(operation)), mask_(std::move(mask)) {}

void OperationLayerSource::ReadRow(int canvasY, const int* columns, int count, uint8_t* out) {
  if (count <= 0) return;
  // Cleared first, so the early returns and the columns outside the layer leave zeros.
  std::memset(out, 0, size_t(count) * 4);
  const StoreView row = layer_.MapRow(store_, canvasY);
  if (!row || !operation_) return;
  int first = 0;
  int last = 0;
  // With columns 8 to 11 and a layer starting at 10, first is 2 and the operation writes from out
  // + 8.
  layer_.Inside(columns, count, first, last);
  const int n = last - first;
  if (n <= 0) return;
  before_.resize(size_t(n) * 4);
  layer_.ReadPixels(row.data(), columns + first, n, before_.data());
  const uint8_t* mask = nullptr;
  if (mask_) {
    values_.resize(size_t(n));
    const StoreView maskRow = mask_->MapRow(store_, canvasY);
    mask_->ReadValues(maskRow.data(), columns + first, n, values_.data());
    mask = values_.data();
  }
  operation_->Apply(PixelRow{before_.data(), mask, out + 4 * int64_t(first), n});
}

void OperationLayerSource::PrefetchRow(int canvasY, const int* columns, int count) {
  const StoreView row = layer_.MapRow(store_, canvasY);
  if (row) layer_.Prefetch(row.data(), columns, count);
}

}  // namespace lumaro
