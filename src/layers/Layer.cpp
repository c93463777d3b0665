/*
 * Manages the store block that holds a layer's header and pixel rows. Allocation installs a block,
 * the row methods turn a buffer or canvas row into a view of it, and filling and hit testing go
 * through those views. Without a block the views are empty, so callers test them before touching
 * bytes. Releasing frees the block and resets the record, which the destructor relies on.
 */
#include "layers/Layer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "layers/LayerBuffer.h"
#include "layers/LayerRowSource.h"

namespace lumaro {

Layer::~Layer() { ReleaseBuffer(); }

int Layer::AllocateLayer(FileDynamicStore& store, int newWidth, int newHeight, LayerType newType, int newId,
                         int newBitCount) {
  id = newId;
  if (newType == LayerType::Empty) return 1;
  if (newWidth < 0 || newHeight < 0) return 0;
  if (newType == LayerType::Text || newType == LayerType::Curve) newBitCount = 1;
  if (newBitCount != 1 && newBitCount != 2 && newBitCount != 4 && newBitCount != 8 && newBitCount != 24 &&
      newBitCount != 32)
    return 0;
  const uint64_t headerBytes = layer_buffer::PixelOffset(newBitCount);
  const uint64_t pixelBytes = layer_buffer::Stride(newWidth, newBitCount) * uint64_t(newHeight);
  // The new block is obtained and its header written while the old one is still held, so a refusal
  // here leaves the existing buffer usable.
  const BlockId newBlock = store.AllocBlock(headerBytes + pixelBytes);
  if (newBlock == 0) return 0;
  {
    StoreView header = StoreView::OfBlock(store, newBlock, 0, headerBytes);
    if (!header) {
      store.FreeBlock(newBlock);
      return 0;
    }
    layer_buffer::WriteHeader(header.data(), newWidth, newHeight, newBitCount);
  }
  if (newType != LayerType::Pixel && pixelBytes > 0) {
    const BlockRange range = store.GetBlockRange(newBlock);
    store.FillRange(uint64_t(range.offset) + headerBytes, pixelBytes, 0, false);
  }
  // Must precede the assignments below: it frees the old block through the old store_ and resets
  // type, size and position. Opacity, visibility and links of a reallocated layer fall back to
  // their defaults too.
  if (block_ != 0) ReleaseBuffer();
  store_ = &store;
  block_ = newBlock;
  type = newType;
  width = newWidth;
  height = newHeight;
  bitCount = newBitCount;
  bounds = CanvasRect{0, 0, newWidth, newHeight};
  x = 0;
  y = 0;
  if (newType == LayerType::Curve) {
    filled = 1;
    anchors.clear();
    closed = 0;
  }
  return 1;
}

void Layer::ReleaseBuffer() {
  switch (type) {
    case LayerType::Pixel:
      break;
    case LayerType::Text:
      text.clear();
      break;
    case LayerType::Curve:
      anchors.clear();
      break;
    case LayerType::Empty:
      return;
  }
  if (store_ && block_ != 0) store_->FreeBlock(block_);
  block_ = 0;
  type = LayerType::Empty;
  width = height = 0;
  x = y = 0;
  bounds = CanvasRect{};
  textBounds = CanvasRect{};
  selected = 0;
  visible = 1;
  opacity = 100;
  bitCount = 0;
  serial = 0;
  linkCount = 0;
  closed = 0;
  horizontal = 1;
}

void Layer::SetPosition(int newX, int newY) {
  x = newX;
  y = newY;
  bounds = CanvasRect{newX, newY, newX + width, newY + height};
}

// Leaves width and height alone, so bounds may differ in size from the buffer.
void Layer::SetBounds(int left, int top, int right, int bottom) {
  x = left;
  y = top;
  bounds = CanvasRect{left, top, right, bottom};
}

uint64_t Layer::Stride() const { return layer_buffer::Stride(width, bitCount); }
uint64_t Layer::PixelOffset() const { return layer_buffer::PixelOffset(bitCount); }

StoreView Layer::MapRow(int rowFromBottom) const {
  if (!store_ || block_ == 0 || rowFromBottom < 0 || rowFromBottom >= height) return StoreView();
  const uint64_t stride = Stride();
  return StoreView::OfBlock(*store_, block_, PixelOffset() + stride * uint64_t(rowFromBottom), stride);
}

StoreView Layer::MapCanvasRow(int canvasY) const {
  // Checked as 64 bits before narrowing, so a far-off canvas row cannot wrap into the valid range.
  const int64_t row = StoredRowOf(y, height, canvasY);
  if (row < 0 || row >= height) return StoreView();
  return MapRow(int(row));
}

StoreView Layer::MapHeader() const {
  if (!store_ || block_ == 0) return StoreView();
  return StoreView::OfBlock(*store_, block_, 0, PixelOffset());
}

void Layer::FillColor(uint32_t fillColor, int alpha, int newOpacity, bool flush) {
  if (type != LayerType::Pixel) return;
  // Applies to a pixel layer of any bit count, even when no pixels are filled below.
  SetOpacity(newOpacity);
  if (bitCount != 32 || width <= 0) return;
  // Bytes go B, G, R, A: colour 0x00102030 is stored as 10 20 30 hex, then alpha.
  const uint8_t pixel[4] = {uint8_t(fillColor >> 16), uint8_t(fillColor >> 8), uint8_t(fillColor), uint8_t(alpha)};
  std::vector<uint8_t> row(Stride());
  for (int i = 0; i < width; ++i) std::memcpy(row.data() + 4 * i, pixel, 4);
  for (int r = 0; r < height; ++r) {
    StoreView view = MapRow(r);
    if (!view) return;
    std::memcpy(view.data(), row.data(), row.size());
    if (flush) view.Flush();
  }
}

void Layer::ClearBuffer() {
  if (!store_ || block_ == 0) return;
  const uint64_t bytes = Stride() * uint64_t(height);
  if (bytes == 0) return;
  const BlockRange range = store_->GetBlockRange(block_);
  // Starts past the header and colour table, which must survive.
  store_->FillRange(uint64_t(range.offset) + PixelOffset(), bytes, 0, false);
}

int Layer::CoversPoint(int canvasX, int canvasY) const {
  if (type == LayerType::Empty || visible != 1) return 0;
  if (!bounds.Contains(canvasX, canvasY)) return 0;
  const int64_t column = int64_t(canvasX) - x;
  // Needed besides the bounds test, because SetBounds can make bounds wider than the buffer.
  if (column < 0 || column >= width) return 0;
  StoreView row = MapCanvasRow(canvasY);
  if (!row) return 0;
  // The leftmost pixel is the highest bit: column 10 reads byte 1, shifted right by 5.
  if (bitCount == 1) return (row.data()[column >> 3] >> (7 - (column & 7))) & 1;
  if (bitCount == 32) return row.data()[4 * column + 3] != 0;
  return 0;
}

bool Layer::LinksContain(int otherId) const {
  // Keeps the loop inside links whatever the public linkCount holds.
  const int count = std::clamp(linkCount, 0, kMaxLinks);
  for (int i = 0; i < count; ++i)
    if (int(links[i]) == otherId) return true;
  return false;
}

}  // namespace lumaro
