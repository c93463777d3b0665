#include "layers/CurrentLayerSource.h"

namespace lumaro {

void StoredLayerSource::ReadRow(int canvasY, const int* columns, int count, uint8_t* out) {
  const StoreView row = layer_.MapRow(store_, canvasY);
  layer_.ReadPixels(row.data(), columns, count, out);
}

}  // namespace lumaro
