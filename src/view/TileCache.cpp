/*
 * Maps view tiles onto a fixed grid of slots and marks their contents stale by resetting keys to
 * defaults, whose x is -1. A rendered picture reaches the view when Publish copies output into
 * bitmap under the lock, so drawing under the same lock never meets a half-copied tile.
 */
#include "view/TileCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lumaro {
namespace {

// The % operator keeps the sign of the dividend: with 19 columns, tile -1 gives -1 and becomes
// slot 18.
int Wrap(int value, int size) {
  const int r = value % size;
  return r < 0 ? r + size : r;
}

}  // namespace

TileCache::TileCache(int screenWidth, int screenHeight)
    : columns_(std::max(screenWidth, 0) / kTileSize + 4), rows_(std::max(screenHeight, 0) / kTileSize + 4) {
  tiles_.resize(size_t(columns_) * size_t(rows_));
  for (Tile& tile : tiles_) {
    tile.output.assign(kTilePixels * 4, kOutsideGrey);
    tile.above.assign(kTilePixels * 4, 0);
    tile.below.assign(kTilePixels * 4, 0);
    tile.bitmap.assign(kTilePixels * 4, kOutsideGrey);
  }
}

Tile& TileCache::At(int tx, int ty) { return tiles_[size_t(Wrap(ty, rows_)) * columns_ + Wrap(tx, columns_)]; }
const Tile& TileCache::At(int tx, int ty) const {
  return tiles_[size_t(Wrap(ty, rows_)) * columns_ + Wrap(tx, columns_)];
}

void TileCache::InvalidateImageKeys() {
  std::lock_guard<std::mutex> lock(publish_);
  for (Tile& tile : tiles_) {
    tile.image = ImageKey{};
    tile.current = false;
  }
}
void TileCache::InvalidateSplitKeys() {
  for (Tile& tile : tiles_) tile.split = SplitKey{};
}
void TileCache::InvalidateOutlineKeys() {
  for (Tile& tile : tiles_) tile.outline = OutlineKey{};
}

void TileCache::InvalidateImageKeys(int firstTx, int firstTy, int lastTx, int lastTy) {
  // More tiles than the grid holds: every slot is concerned.
  if (int64_t(lastTx) - firstTx + 1 >= columns_ || int64_t(lastTy) - firstTy + 1 >= rows_) {
    // This call must come before the lock below: the other overload locks the same mutex, which is
    // not recursive.
    InvalidateImageKeys();
    return;
  }
  std::lock_guard<std::mutex> lock(publish_);
  for (int ty = firstTy; ty <= lastTy; ++ty)
    for (int tx = firstTx; tx <= lastTx; ++tx) {
      At(tx, ty).image = ImageKey{};
      At(tx, ty).current = false;
    }
}

// The reference is to one shared table that a call with another zoom overwrites. At zoom 0.5,
// entry 3 is 6.
const std::array<int, kTileSize>& TileCache::Sampling(float zoom) {
  if (zoom != samplingZoom_) {
    for (int i = 0; i < kTileSize; ++i) sampling_[i] = int(std::floor(float(i) / zoom));
    samplingZoom_ = zoom;
  }
  return sampling_;
}

void TileCache::Publish(Tile& tile) {
  std::lock_guard<std::mutex> lock(publish_);
  std::memcpy(tile.bitmap.data(), tile.output.data(), tile.output.size());
  // The image key must already describe what output holds, since it becomes the key of the bitmap
  // here.
  tile.shown = tile.image;
  tile.current = true;
}

}  // namespace lumaro
