#pragma once
// The selection mask: an 8-bit layer record whose bytes are selection values
// (0 not selected, 100 fully selected, 1-99 a feathered edge), rows bottom-up
// in its scratch block after a header and a grey colour table. A document
// pixel outside the mask's rectangle has the value 0. A pixel counts as
// inside the visible outline from the value 50 on.
#include <cstdint>

#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/LayerRowSource.h"
#include "pixel/CanvasRect.h"
#include "store/StoreView.h"

namespace lumaro {

constexpr int kSelectedValue = 100;
constexpr int kVisibleThreshold = 50;

// The overlap of two rectangles; (0, 0, 0, 0) when they do not overlap.
inline CanvasRect Intersection(const CanvasRect& a, const CanvasRect& b) {
  const CanvasRect r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                     a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  return r.IsEmpty() ? CanvasRect{} : r;
}

// The rectangle enclosing both; an empty one counts as absent.
inline CanvasRect Enclosing(const CanvasRect& a, const CanvasRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return CanvasRect{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                    a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

// A new mask record over rect: block allocated, header and grey table
// written, rows not cleared (the caller fills every row). Null when the store
// refuses the block or the rectangle is empty.
LayerPtr NewMaskRecord(LayerManager& layers, const CanvasRect& rect);

// The rectangle a mask covers, in document pixels.
inline CanvasRect MaskRect(const Layer& mask) {
  return CanvasRect{mask.x, mask.y, mask.x + mask.width, mask.y + mask.height};
}

// The rows of a layer record's buffer, mapped for as long as this lives.
// Row(y) points at document pixel (rect.left, y) (one byte per pixel in a
// mask, four in a pixel layer); y must lie in the rectangle.
class LayerRows {
 public:
  LayerRows() = default;
  explicit LayerRows(const Layer& layer);
  explicit operator bool() const { return bool(view_); }
  const CanvasRect& Rect() const { return rect_; }
  uint8_t* Row(int y) const { return rows_ + stride_ * uint64_t(StoredRowOf(rect_.top, rect_.Height(), y)); }
  uint64_t Stride() const { return stride_; }
  // Writes 0 into the padding bytes after the pixels of every row.
  void ClearPadding(int bytesPerPixel) const;
  // Masks: the value of a document pixel; 0 outside the mask.
  uint8_t At(int x, int y) const { return rect_.Contains(x, y) ? Row(y)[x - rect_.left] : 0; }
  // Masks: copies the values of document row y, columns [left, right), into out (0 outside).
  void ReadRow(int y, int left, int right, uint8_t* out) const;

 private:
  StoreView view_;
  CanvasRect rect_;
  uint8_t* rows_ = nullptr;  // the bottom row
  uint64_t stride_ = 0;
};
using MaskPixels = LayerRows;

// The rectangle enclosing every non-zero value; empty (0, 0, 0, 0) when none.
CanvasRect MaskBounds(const Layer& mask);
// The rectangle enclosing every document pixel below 100 (pixels outside the
// mask count as 0); empty (0, 0, 0, 0) when every pixel is 100. mask may be null.
CanvasRect UnselectedBounds(const Layer* mask, int documentWidth, int documentHeight);
// How many pixels have a value of at least threshold.
int64_t CountValuesAtLeast(const Layer& mask, int threshold);

}  // namespace lumaro
