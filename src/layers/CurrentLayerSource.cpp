/*
 * Reads rows of a stored layer, taking over the view that a prefetch of the same canvas row left.
 */
#include "layers/CurrentLayerSource.h"

#include <utility>

namespace lumaro {

void StoredLayerSource::ReadRow(int canvasY, const int* columns, int count, uint8_t* out) {
  const StoreView row = ahead_ && aheadRow_ == canvasY ? std::move(ahead_) : layer_.MapRow(store_, canvasY);
  // Drops a view prefetched for some other row.
  ahead_.Release();
  layer_.ReadPixels(row.data(), columns, count, out);
}

void StoredLayerSource::PrefetchRow(int canvasY, const int* columns, int count) {
  ahead_ = layer_.MapRow(store_, canvasY);
  aheadRow_ = canvasY;
  if (ahead_) layer_.Prefetch(ahead_.data(), columns, count);
}

}  // namespace lumaro
