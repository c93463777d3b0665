#pragma once
// Where a layer's rows lie and how a canvas row maps onto them: the one place
// that finds the stored row and the columns of a canvas row segment, for the
// stack composite, the display tiles and what shows in the current layer's
// place. It is taken from the layer record once (with the place of its block
// in the scratch file), so readers on the renderer thread consult neither the
// layer list nor the store's bookkeeping; they only map rows of the file.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "pixel/CanvasRect.h"

#include "store/FileDynamicStore.h"
#include "store/StoreView.h"

namespace lumaro {

class Layer;

// Stored rows count from the bottom: in rows whose top lies at canvas row
// top, canvas row canvasY is stored row top + height - 1 - canvasY (outside
// [0, height) when the rows do not reach it). The mapping is its own
// inverse: stored row r shows canvas row StoredRowOf(top, height, r).
inline int64_t StoredRowOf(int64_t top, int64_t height, int64_t canvasY) { return top + height - 1 - canvasY; }

struct LayerRowSource {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int bitCount = 0;
  uint32_t opacity = 0;    // 0-100
  uint8_t b = 0, g = 0, r = 0;  // the colour of a 1-bit layer
  uint64_t rowsOffset = 0;  // file offset of the bottom row
  uint64_t stride = 0;

  // The rows of a layer record with a buffer (any bit count); none when it
  // has no buffer or its block is too small for its rows.
  static std::optional<LayerRowSource> Of(FileDynamicStore& store, const Layer& layer);
  // Whether a layer takes part in the stack composite: shown, not empty, with
  // a buffer of 1 or 32 bits per pixel.
  static bool Composited(const Layer* layer);

  int64_t Left() const { return x; }
  // The layer's rectangle on the canvas.
  CanvasRect Rect() const { return CanvasRect{x, y, int(Right()), int(int64_t(y) + height)}; }
  int64_t Right() const { return int64_t(x) + width; }
  // The stored row (counted from the bottom) that holds canvas row canvasY;
  // -1 when the layer does not reach that row.
  int64_t StoredRow(int64_t canvasY) const {
    const int64_t row = StoredRowOf(y, height, canvasY);
    return row >= 0 && row < height ? row : -1;
  }
  // The canvas row that stored row storedRow shows.
  int64_t CanvasRow(int64_t storedRow) const { return StoredRowOf(y, height, storedRow); }
  // The stored row that holds canvas row canvasY; empty when the layer does
  // not reach it (or the row cannot be mapped).
  StoreView MapRow(FileDynamicStore& store, int canvasY) const {
    const int64_t row = StoredRow(canvasY);
    if (row < 0) return StoreView();
    return StoreView(store, rowsOffset + stride * uint64_t(row), stride);
  }
  // The bytes of canvas columns [a, b) (all inside the layer) of the stored
  // row that holds canvas row canvasY; empty when the layer does not reach
  // the row (or they cannot be mapped).
  StoreView MapColumns(FileDynamicStore& store, int canvasY, int64_t a, int64_t b) const {
    const int64_t row = StoredRow(canvasY);
    if (row < 0 || a < Left() || b > Right() || a >= b) return StoreView();
    const int64_t first = (a - x) * bitCount / 8;
    const int64_t end = ((b - x) * bitCount + 7) / 8;
    return StoreView(store, rowsOffset + stride * uint64_t(row) + uint64_t(first), uint64_t(end - first));
  }
  // Every stored row in one view (row r at stride x r); empty when they
  // cannot be mapped.
  StoreView MapRows(FileDynamicStore& store) const {
    return StoreView(store, rowsOffset, stride * uint64_t(height));
  }
  // The part [first, last) of canvas columns [a, b) that lies in the layer
  // (first >= last: none).
  void Columns(int64_t a, int64_t b, int64_t& first, int64_t& last) const {
    first = std::max(a, Left());
    last = std::min(b, Right());
  }
  // The entries [first, last) of never decreasing canvas columns
  // columns[0..count) that lie in the layer.
  void Inside(const int* columns, int count, int& first, int& last) const {
    if (count > 0 && columns[0] >= Left() && columns[count - 1] < Right()) {
      first = 0;
      last = count;
      return;
    }
    InsidePart(columns, count, first, last);
  }

  // The pixels of a mapped row (null: the layer misses the row) at canvas
  // columns columns[0..count) (never decreasing) as B, G, R, A with A the
  // coverage 0-100: a
  // 32-bit pixel as stored (coverage above 100 read as 100), a set bit of a
  // 1-bit layer as its colour at 100, anything else, and every column outside
  // the layer, as 0, 0, 0, 0.
  void ReadPixels(const uint8_t* row, const int* columns, int count, uint8_t* out) const;
  // Asks the processor to fetch the part of a mapped row that ReadPixels of
  // the same columns reads (at most 64 cache lines).
  void Prefetch(const uint8_t* row, const int* columns, int count) const;
  // The bytes of a mapped 8-bit row (a selection mask) at canvas columns
  // columns[0..count) (never decreasing); 0 outside the layer or without a
  // row.
  void ReadValues(const uint8_t* row, const int* columns, int count, uint8_t* out) const;

 private:
  void InsidePart(const int* columns, int count, int& first, int& last) const;
};

}  // namespace lumaro
