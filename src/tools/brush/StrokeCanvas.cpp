/*
 * Gathers what a stroke works on and opens it as rows. StrokeCanvasOf collects the layer,
 * selection and WorkBuffer, and Resolve turns them into file positions; StrokeRows then maps whole
 * blocks from those positions alone. StrokeRows keeps a reference to its canvas, which must
 * therefore outlive it and stay unresolved anew while the rows are in use.
 */
#include "tools/brush/StrokeCanvas.h"

#include <cstring>

#include "document/ImageDocument.h"

namespace lumaro {
namespace {

// All the rows of a layer, bottom row first.
StoreView MapRows(FileDynamicStore& store, const std::optional<LayerRowSource>& rows) {
  if (!rows) return StoreView();
  return StoreView(store, rows->rowsOffset, rows->stride * uint64_t(rows->height));
}

}  // namespace

bool StrokeCanvas::Resolve() {
  // Earlier results go first, so after a failure strokeOffset is 0, which StrokeRows takes as
  // nothing to map.
  layerRows.reset();
  selectionRows.reset();
  strokeOffset = 0;
  if (!store) return false;
  // A layer of another type or depth leaves layerRows empty without making Resolve fail.
  if (layer && layer->type == LayerType::Pixel && layer->bitCount == 32) layerRows = LayerRowSource::Of(*store, *layer);
  if (selection && selection->bitCount == 8) selectionRows = LayerRowSource::Of(*store, *selection);
  const BlockRange work = store->GetBlockRange(workBuffer);
  // A document of 200 x 100 pixels needs 200 x 5 x 100 = 100000 bytes; a larger buffer will do as
  // well.
  if (width <= 0 || height <= 0 || work.size < StrokeBytes()) return false;
  strokeOffset = work.offset;
  return true;
}

std::optional<StrokeCanvas> StrokeCanvasOf(ImageDocument& document, LayerPtr layer, LayerPtr selection,
                                           std::mutex* strokeLock) {
  StrokeCanvas canvas;
  canvas.store = &document.Layers().Store();
  canvas.width = document.Width();
  canvas.height = document.Height();
  canvas.workBuffer = document.Services().EnsureWorkBuffer(document.Width(), document.Height());
  canvas.layer = std::move(layer);
  canvas.selection = std::move(selection);
  canvas.strokeLock = strokeLock;
  if (canvas.workBuffer == 0 || !canvas.Resolve()) return std::nullopt;
  return canvas;
}

CanvasRect StrokeCanvas::LayerRect() const {
  if (!layer || layer->type != LayerType::Pixel) return {};
  return CanvasRect{layer->x, layer->y, layer->x + layer->width, layer->y + layer->height};
}

StrokeRows::StrokeRows(const StrokeCanvas& canvas) : canvas_(canvas) {
  // All three views stay empty here, and the object tests as false.
  if (!canvas.store || canvas.strokeOffset == 0) return;
  stroke_ = StoreView(*canvas.store, canvas.strokeOffset, canvas.StrokeBytes());
  layer_ = MapRows(*canvas.store, canvas.layerRows);
  if (layer_) {
    const LayerRowSource& rows = *canvas.layerRows;
    layerRect_ = CanvasRect{rows.x, rows.y, rows.x + rows.width, rows.y + rows.height};
  }
  selection_ = MapRows(*canvas.store, canvas.selectionRows);
}

void StrokeRows::SelectionRow(int y, int left, int count, uint8_t* out) const {
  std::memset(out, 0, size_t(std::max(count, 0)));
  if (!selection_) return;
  const LayerRowSource& rows = *canvas_.selectionRows;
  const int64_t row = rows.StoredRow(y);
  // Only the overlap of the request and the mask is copied, the rest keeps its 0. For left 10,
  // count 20 and a mask over columns 15 to 25, out[5] to out[14] are filled. The sums are 64-bit
  // so that left + count cannot overflow.
  const int64_t a = std::max<int64_t>(left, rows.Left());
  const int64_t b = std::min<int64_t>(int64_t(left) + count, rows.Right());
  if (row < 0 || a >= b) return;
  const uint8_t* values = selection_.data() + rows.stride * uint64_t(row) + uint64_t(a - rows.x);
  for (int64_t x = a; x < b; ++x) out[x - left] = std::min<uint8_t>(*values++, 100);
}

}  // namespace lumaro
