/*
 * Creates mask records, maps their stored rows for reading and writing, and scans them for bounds
 * and counts. LayerRows is the base of it all: its constructor maps the pixel part of the block,
 * and the scans go through its rows. When mapping fails the object stays empty and tests false,
 * which each scan checks before it touches a row.
 */
#include "selection/SelectionMask.h"

#include <algorithm>
#include <cstring>

#include "layers/LayerBuffer.h"

namespace lumaro {

LayerPtr NewMaskRecord(LayerManager& layers, const CanvasRect& rect) {
  if (rect.IsEmpty()) return nullptr;
  LayerPtr mask = layers.MakeLayer(rect.Width(), rect.Height(), LayerType::Pixel, 8, false);
  if (!mask) return nullptr;
  mask->SetBounds(rect.left, rect.top, rect.right, rect.bottom);
  return mask;
}

// The rectangle is set last, only once the view is mapped. After any early return it stays empty,
// so ReadRow delivers zeros instead of following a null pointer.
LayerRows::LayerRows(const Layer& mask) {
  if (!mask.Store() || !mask.Block() || mask.width <= 0 || mask.height <= 0) return;
  stride_ = mask.Stride();
  const uint64_t offset = mask.PixelOffset();
  view_ = StoreView::OfBlock(*mask.Store(), mask.Block(), offset, stride_ * uint64_t(mask.height));
  if (!view_) return;
  rows_ = view_.data();
  rect_ = MaskRect(mask);
}

void LayerRows::ClearPadding(int bytesPerPixel) const {
  // A row of 5 mask pixels in a stride of 8 has its bytes 5 to 7 cleared.
  const uint64_t used = uint64_t(rect_.Width()) * uint64_t(bytesPerPixel);
  if (!rows_ || used >= stride_) return;
  for (int y = rect_.top; y < rect_.bottom; ++y) std::memset(Row(y) + used, 0, size_t(stride_ - used));
}

// Valid for one byte per pixel only. With a mask over columns 10 to 19, asking for [5, 15) zeroes
// ten bytes and then copies columns 10 to 14 to out + 5.
void LayerRows::ReadRow(int y, int left, int right, uint8_t* out) const {
  if (right <= left) return;
  std::memset(out, 0, size_t(right - left));
  if (y < rect_.top || y >= rect_.bottom) return;
  const int first = std::max(left, rect_.left);
  const int last = std::min(right, rect_.right);
  if (first < last) std::memcpy(out + (first - left), Row(y) + (first - rect_.left), size_t(last - first));
}

CanvasRect MaskBounds(const Layer& mask) {
  const MaskPixels pixels(mask);
  if (!pixels) return {};
  const CanvasRect& r = pixels.Rect();
  int left = r.right, right = r.left, top = r.bottom, bottom = r.top;
  const size_t width = size_t(r.Width());
  for (int y = r.top; y < r.bottom; ++y) {
    const uint8_t* row = pixels.Row(y);
    size_t first = 0;
    while (first < width && row[first] == 0) ++first;
    // Blank rows must be skipped here, because the backward scan has no lower limit and relies on
    // meeting a non-zero value. The row 0 0 7 9 0 gives first = 2 and last = 4, one past the last
    // hit.
    if (first == width) continue;
    size_t last = width;
    while (row[last - 1] == 0) --last;
    left = std::min(left, r.left + int(first));
    right = std::max(right, r.left + int(last));
    top = std::min(top, y);
    bottom = y + 1;
  }
  if (left >= right) return {};
  return CanvasRect{left, top, right, bottom};
}

CanvasRect UnselectedBounds(const Layer* mask, int documentWidth, int documentHeight) {
  const CanvasRect document{0, 0, documentWidth, documentHeight};
  if (document.IsEmpty()) return {};
  if (!mask) return document;
  const MaskPixels pixels(*mask);
  if (!pixels) return document;
  const CanvasRect& r = pixels.Rect();
  // Anything of the document the mask does not cover holds 0.
  if (r.left > 0 || r.top > 0 || r.right < documentWidth || r.bottom < documentHeight) return document;
  int left = documentWidth, right = 0, top = documentHeight, bottom = 0;
  for (int y = 0; y < documentHeight; ++y) {
    // Shifted so that the index is the document column. The mask covers the whole document at this
    // point, so r.left is 0 or negative; with -3 the pointer moves three bytes into the row.
    const uint8_t* row = pixels.Row(y) - r.left;
    int first = 0;
    while (first < documentWidth && row[first] >= kSelectedValue) ++first;
    // A fully selected row adds nothing, and skipping it guarantees that the backward scan finds a
    // value below 100 to stop at.
    if (first == documentWidth) continue;
    int last = documentWidth;
    while (row[last - 1] >= kSelectedValue) --last;
    left = std::min(left, first);
    right = std::max(right, last);
    top = std::min(top, y);
    bottom = y + 1;
  }
  if (left >= right) return {};
  return CanvasRect{left, top, right, bottom};
}

int64_t CountValuesAtLeast(const Layer& mask, int threshold) {
  const MaskPixels pixels(mask);
  if (!pixels) return 0;
  int64_t count = 0;
  const CanvasRect& r = pixels.Rect();
  for (int y = r.top; y < r.bottom; ++y) {
    const uint8_t* row = pixels.Row(y);
    for (int x = 0; x < r.Width(); ++x) count += row[x] >= threshold;
  }
  return count;
}

}  // namespace lumaro
