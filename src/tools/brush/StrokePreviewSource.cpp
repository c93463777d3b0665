#include "tools/brush/StrokePreviewSource.h"

#include <cstring>

namespace lumaro {

StrokePreviewSource::StrokePreviewSource(const StrokeCanvas& canvas, std::optional<LayerRowSource> layer)
    : canvas_(canvas), layer_(std::move(layer)) {
  if (canvas_.store) workBuffer_ = canvas_.store->GetBlockRange(canvas_.workBuffer);
}

void StrokePreviewSource::ReadRow(int canvasY, const int* columns, int count, uint8_t* out) {
  if (count <= 0) return;
  std::memset(out, 0, size_t(count) * 4);
  if (layer_) {
    const StoreView row = layer_->MapRow(*canvas_.store, canvasY);
    layer_->ReadPixels(row.data(), columns, count, out);
  }
  if (canvasY < 0 || canvasY >= canvas_.height || workBuffer_.size < canvas_.StrokeBytes()) return;
  const uint64_t stride = uint64_t(canvas_.width) * kStrokeBytesPerPixel;
  const StoreView stroke(*canvas_.store, workBuffer_.offset + stride * uint64_t(canvas_.height - 1 - canvasY), stride);
  if (!stroke) return;
  std::lock_guard<std::mutex> lock(*canvas_.strokeLock);
  for (int i = 0; i < count; ++i) {
    if (columns[i] < 0 || columns[i] >= canvas_.width) continue;
    const uint8_t* pixel = stroke.data() + int64_t(columns[i]) * kStrokeBytesPerPixel;
    if (pixel[0] != 0) std::memcpy(out + 4 * int64_t(i), pixel + 1, 4);
  }
}

}  // namespace lumaro
