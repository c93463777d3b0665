#pragma once
// What a stroke paints on: the current layer, the selection, and the
// StrokeLayer — the shared WorkBuffer used as 5 bytes per document pixel, a
// coverage byte (0 untouched, 1..100 accumulated) and the pixel the layer
// will get (B, G, R, A). Its rows hold W x 5 bytes and lie bottom-up like a
// layer's. Untouched pixels are all zero, and applying a stroke gives every
// byte it used back as zero.
//
// Where their rows lie in the scratch file is found once, on the
// user-interface thread (Resolve), so that the painting thread only maps rows
// and never reads the store's bookkeeping, which the user-interface thread
// may change meanwhile.
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>

#include "layers/Layer.h"
#include "layers/LayerRowSource.h"
#include "pixel/CanvasRect.h"
#include "store/StoreView.h"

namespace lumaro {

class ImageDocument;

constexpr int kStrokeBytesPerPixel = 5;

struct StrokeCanvas {
  FileDynamicStore* store = nullptr;
  int width = 0;  // the document
  int height = 0;
  BlockId workBuffer = 0;
  LayerPtr layer;      // the current layer: a pixel layer, or an empty one for the brush
  LayerPtr selection;  // the selection mask; null without a selection
  // Held while the StrokeLayer is written and while the live display reads it.
  std::mutex* strokeLock = nullptr;

  // Found by Resolve: the rows of the layer (none for an empty layer), of
  // the selection, and the file offset of the StrokeLayer (0: none).
  std::optional<LayerRowSource> layerRows;
  std::optional<LayerRowSource> selectionRows;
  uint64_t strokeOffset = 0;
  // Finds where the rows lie (after the layer, the selection or the
  // WorkBuffer changed). False when the WorkBuffer is too small.
  bool Resolve();

  CanvasRect Document() const { return CanvasRect{0, 0, width, height}; }
  // The layer's pixels; empty for an empty layer.
  CanvasRect LayerRect() const;
  uint64_t StrokeStride() const { return uint64_t(width) * kStrokeBytesPerPixel; }
  uint64_t StrokeBytes() const { return StrokeStride() * uint64_t(height); }
};

// The canvas of a stroke on document's layer, with the selection given (null:
// none) and the WorkBuffer made large enough for the document; nothing when
// the WorkBuffer cannot be had.
std::optional<StrokeCanvas> StrokeCanvasOf(ImageDocument& document, LayerPtr layer, LayerPtr selection,
                                           std::mutex* strokeLock);

// The rows of a stroke's canvas, mapped for as long as this lives.
class StrokeRows {
 public:
  explicit StrokeRows(const StrokeCanvas& canvas);
  explicit operator bool() const { return bool(stroke_); }
  const StrokeCanvas& Canvas() const { return canvas_; }
  // The StrokeLayer's bytes of document pixel (0, y).
  uint8_t* Stroke(int y) const { return stroke_.data() + uint64_t(StoredRowOf(0, canvas_.height, y)) * canvas_.StrokeStride(); }
  // The layer's pixel at (x, y); null outside the layer.
  uint8_t* Layer(int x, int y) const {
    if (!layer_ || !layerRect_.Contains(x, y)) return nullptr;
    const LayerRowSource& rows = *canvas_.layerRows;
    return layer_.data() + rows.stride * uint64_t(rows.StoredRow(y)) + 4 * uint64_t(x - rows.x);
  }
  const CanvasRect& LayerRect() const { return layerRect_; }
  bool HasSelection() const { return canvas_.selection != nullptr; }
  // The selection value at (x, y): 0 outside the mask.
  int SelectionValue(int x, int y) const {
    if (!selection_) return 0;
    const LayerRowSource& rows = *canvas_.selectionRows;
    if (x < rows.x || x - int64_t(rows.x) >= rows.width || rows.StoredRow(y) < 0) return 0;
    return std::min<int>(selection_.data()[rows.stride * uint64_t(rows.StoredRow(y)) + uint64_t(x - rows.x)], 100);
  }
  // The selection values of row y at columns [left, left + count) into out,
  // as SelectionValue gives them.
  void SelectionRow(int y, int left, int count, uint8_t* out) const;

 private:
  const StrokeCanvas& canvas_;
  StoreView stroke_;
  StoreView layer_;
  StoreView selection_;
  CanvasRect layerRect_;
};

}  // namespace lumaro
