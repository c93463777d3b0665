/*
 * Builds a display row from the layer's pixels and then replaces those the stroke has touched; the
 * coverage byte serves only as a flag, since the stored pixel is already the result.
 */
#include "tools/brush/StrokePreviewSource.h"

#include <cstring>

namespace lumaro {

void StrokePreviewSource::ReadRow(int canvasY, const int* columns, int count, uint8_t* out) {
  if (count <= 0) return;
  std::memset(out, 0, size_t(count) * 4);
  if (const std::optional<LayerRowSource>& layer = canvas_.layerRows) {
    const StoreView row = layer->MapRow(*canvas_.store, canvasY);
    layer->ReadPixels(row.data(), columns, count, out);
  }
  if (canvasY < 0 || canvasY >= canvas_.height || canvas_.strokeOffset == 0) return;
  const uint64_t stride = canvas_.StrokeStride();
  const StoreView stroke(*canvas_.store, canvas_.strokeOffset + stride * uint64_t(StoredRowOf(0, canvas_.height, canvasY)),
                           stride);
  if (!stroke) return;
  // Taken after the mapping and held for the copying only. strokeLock must not be null here.
  std::lock_guard<std::mutex> lock(*canvas_.strokeLock);
  for (int i = 0; i < count; ++i) {
    // Columns outside the document have no stroke bytes and keep what the layer gave.
    if (columns[i] < 0 || columns[i] >= canvas_.width) continue;
    const uint8_t* pixel = stroke.data() + int64_t(columns[i]) * kStrokeBytesPerPixel;
    if (pixel[0] != 0) std::memcpy(out + 4 * int64_t(i), pixel + 1, 4);
  }
}

}  // namespace lumaro
