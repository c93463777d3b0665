// The composites of the stack: the display layer, the flat export buffer,
// scaled thumbnails and the merge result.
#include <cmath>
#include <cstring>

#include "layers/LayerBuffer.h"
#include "layers/LayerManager.h"
#include "layers/StackComposite.h"
#include "platform/MessagePrompt.h"

namespace lumaro {

// Composes a canvas row and writes it over white to the display rows that show it. Returns 1 for
// an empty display area and 0 when the zoom, the display layer or its size does not fit; the
// negated comparison also turns away a NaN zoom.
int LayerManager::ComposeDisplay(const CanvasRect& displayRect, const CanvasRect& sourceRect, double zoom) {
  if (!displayLayer || displayLayer->bitCount != 32 || !(zoom >= 1e-6) || !std::isfinite(zoom)) return 0;
  const int width = displayRect.Width();
  const int height = displayRect.Height();
  if (width <= 0 || height <= 0) return 1;
  const uint64_t stride = uint64_t(width) * 4;
  const uint64_t pixelBytes = displayLayer->Stride() * uint64_t(displayLayer->height);
  if (stride * uint64_t(height) > pixelBytes) return 0;  // larger than the display layer

  std::vector<int> columns(width);
  // At zoom 2 the columns run left, left, left + 1, left + 1; at zoom 0.5 every second canvas
  // column is skipped. Rows are picked the same way, and composedRow spares composing a repeated
  // row again.
  for (int j = 0; j < width; ++j) columns[j] = int(sourceRect.left + int64_t(j / zoom));
  StackComposer composer(store_, layers_);
  composer.SetColumnMap(std::move(columns));
  const BlockRange range = store_.GetBlockRange(displayLayer->Block());
  const uint64_t rowsOffset = uint64_t(range.offset) + displayLayer->PixelOffset();
  int64_t composedRow = INT64_MIN;
  for (int i = 0; i < height; ++i) {
    // Display row i (from the bottom) shows the canvas row of sourceRect's
    // stored row trunc(i / zoom).
    const int64_t canvasY = StoredRowOf(sourceRect.top, int64_t(sourceRect.bottom) - sourceRect.top, int64_t(i / zoom));
    if (canvasY != composedRow) {
      composer.ComposeRow(int(canvasY));
      composedRow = canvasY;
    }
    // Rows are packed at the display width times 4, not at the display layer's own stride; the
    // size check above keeps the last one inside the pixel area.
    StoreView out(store_, rowsOffset + stride * uint64_t(i), stride);
    if (!out) return 0;
    composer.WriteOnWhite(out.data(), 4);
  }
  return 1;
}

int LayerManager::FlattenToBuffer(uint8_t* buffer, uint64_t bufferSize, int bitsPerPixel, int topDown) {
  if (bitsPerPixel != 24 && bitsPerPixel != 32) {
    ShowInternalError(1022);
    return 0;
  }
  const int width = host_.CanvasWidth();
  const int height = host_.CanvasHeight();
  if (width <= 0 || height <= 0) return 1;
  const uint64_t stride = layer_buffer::Stride(width, bitsPerPixel);
  if (!buffer || bufferSize < stride * uint64_t(height)) return 0;
  StackComposer composer(store_, layers_);
  composer.SetColumns(0, width);
  for (int cy = 0; cy < height; ++cy) {
    // With topDown at 1 a canvas row goes to the same row of the buffer; any other value stores
    // the rows bottom-up.
    const int64_t row = topDown == 1 ? cy : StoredRowOf(0, height, cy);
    composer.ComposeRowOnWhite(cy, buffer + stride * uint64_t(row), bitsPerPixel / 8);
  }
  return 1;
}

std::vector<uint8_t> LayerManager::ComposeScaled(int maxWidth, int maxHeight) {
  const int width = std::max(host_.CanvasWidth(), 0);
  const int height = std::max(host_.CanvasHeight(), 0);
  const float sx = width > 0 ? float(maxWidth) / float(width) : 0.0f;
  const float sy = height > 0 ? float(maxHeight) / float(height) : 0.0f;
  // The smaller ratio keeps the proportions: an 800 x 600 canvas in 100 x 100 gives 0.125 and a
  // 100 x 75 result. A scale that is not positive and finite becomes 0, and then just the header
  // is returned.
  float s = std::min(sx, sy);
  if (!(s > 0) || !std::isfinite(s)) s = 0;
  const float fw = float(width) * s;
  const float fh = float(height) * s;
  const int outWidth = fw >= float(INT32_MAX) ? 0 : int(fw);
  const int outHeight = fh >= float(INT32_MAX) ? 0 : int(fh);
  const uint64_t stride = layer_buffer::Stride(outWidth, 24);
  std::vector<uint8_t> target(layer_buffer::kInfoHeaderSize + stride * uint64_t(outHeight));
  layer_buffer::WriteInfoHeader(target.data(), outWidth, outHeight, 24);
  if (outWidth <= 0 || outHeight <= 0) return target;

  std::vector<int> columns(outWidth);
  // Float rounding could carry the last index past the canvas, so it is capped at width - 1.
  for (int j = 0; j < outWidth; ++j) columns[j] = std::min(int(float(j) / s), width - 1);
  StackComposer composer(store_, layers_);
  composer.SetColumnMap(std::move(columns));
  for (int i = 0; i < outHeight; ++i) {
    composer.ComposeRow(int(StoredRowOf(0, height, std::min(int(float(i) / s), height - 1))));
    composer.WriteOnWhite(target.data() + layer_buffer::kInfoHeaderSize + stride * uint64_t(i), 3);
  }
  return target;
}

// The target's position must be set beforehand, since its x and y select the canvas area to
// compose. MergeLayers does so and passes the members in stack order.
int LayerManager::ComposeMerge(const std::vector<LayerPtr>& members, Layer& target) {
  if (target.type != LayerType::Pixel || target.bitCount != 32) return 0;
  StackComposer composer(store_, members);
  composer.SetColumns(target.x, target.width);
  for (int r = 0; r < target.height; ++r) {
    StoreView out = target.MapRow(r);
    if (!out) return 0;
    composer.ComposeRow(int(StoredRowOf(target.y, target.height, r)));
    composer.WriteMerged(out.data());
  }
  return 1;
}

}  // namespace lumaro
