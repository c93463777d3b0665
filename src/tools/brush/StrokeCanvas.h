#pragma once
// What a stroke paints on: the current layer, the selection, and the
// StrokeLayer — the shared WorkBuffer used as 5 bytes per document pixel, a
// coverage byte (0 untouched, 1..100 accumulated) and the pixel the layer
// will get (B, G, R, A). Its rows hold W x 5 bytes and lie bottom-up like a
// layer's. Untouched pixels are all zero, and applying a stroke gives every
// byte it used back as zero.
#include <algorithm>
#include <cstdint>
#include <mutex>

#include "layers/Layer.h"
#include "pixel/CanvasRect.h"
#include "selection/SelectionMask.h"
#include "store/StoreView.h"

namespace lumaro {

constexpr int kStrokeBytesPerPixel = 5;

struct StrokeCanvas {
  FileDynamicStore* store = nullptr;
  int width = 0;   // the document
  int height = 0;
  BlockId workBuffer = 0;
  LayerPtr layer;      // the current layer: a pixel layer, or an empty one for the brush
  LayerPtr selection;  // the selection mask; null without a selection
  // Held while the StrokeLayer is written and while the live display reads it.
  std::mutex* strokeLock = nullptr;

  CanvasRect Document() const { return CanvasRect{0, 0, width, height}; }
  // The layer's pixels; empty for an empty layer.
  CanvasRect LayerRect() const;
  uint64_t StrokeBytes() const { return uint64_t(width) * uint64_t(height) * kStrokeBytesPerPixel; }
};

// The rows of a stroke's canvas, mapped for as long as this lives.
class StrokeRows {
 public:
  explicit StrokeRows(const StrokeCanvas& canvas);
  explicit operator bool() const { return bool(stroke_); }
  const StrokeCanvas& Canvas() const { return canvas_; }
  // The StrokeLayer's bytes of document pixel (0, y).
  uint8_t* Stroke(int y) const {
    return stroke_.data() + uint64_t(canvas_.height - 1 - y) * uint64_t(canvas_.width) * kStrokeBytesPerPixel;
  }
  // The layer's pixel at (x, y); null outside the layer.
  uint8_t* Layer(int x, int y) const {
    return layer_ && layerRect_.Contains(x, y) ? layer_.Row(y) + 4 * int64_t(x - layerRect_.left) : nullptr;
  }
  const CanvasRect& LayerRect() const { return layerRect_; }
  bool HasSelection() const { return bool(selection_); }
  int SelectionValue(int x, int y) const { return std::min<int>(selection_.At(x, y), 100); }

 private:
  const StrokeCanvas& canvas_;
  StoreView stroke_;
  LayerRows layer_;
  LayerRows selection_;
  CanvasRect layerRect_;
};

}  // namespace lumaro
