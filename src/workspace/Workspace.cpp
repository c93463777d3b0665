/*
 * Holds the application's shared state and manages the one WorkBuffer in the scratch store.
 * Documents either grow the buffer at once or only note a size, which the next EnsureWorkBuffer
 * takes up. The buffer's id and capacity change together, and both are 0 after a failed
 * allocation.
 */
#include "workspace/Workspace.h"

#include <algorithm>

#include "pixel/LookupTables.h"

namespace lumaro {

Workspace::Workspace(FileSystem& fileSystem) : store_(fileSystem) {
  GetPercentTable();
  GetPerTenThousandTable();
  // A scratch file close to its limit ends a batch open in progress.
  store_.SetNearlyFullHandler([this] {
    if (fileQueue.Busy()) fileQueue.End();
  });
}

Workspace::~Workspace() { StopRunning(); }

void Workspace::BuildTileCache(int screenWidth, int screenHeight) {
  canvasRenderer = std::make_unique<CanvasRenderer>(screenWidth, screenHeight);
}

BlockId Workspace::EnsureWorkBuffer(int width, int height) {
  uint64_t pixels = width > 0 && height > 0 ? uint64_t(width) * uint64_t(height) : 0;
  // A noted 6000 x 4000 turns a request for 100 x 100 into 24,000,000 pixels, or 120,000,000
  // bytes.
  pixels = std::max(pixels, reservedPixels_);
  reservedPixels_ = 0;
  if (pixels == 0 || pixels <= workCapacity_) return workBuffer_;
  // The old block goes before the new one is made, so growing loses the contents and earlier ids
  // become stale.
  if (workBuffer_ != 0) store_.FreeBlock(workBuffer_);
  workBuffer_ = 0;
  workCapacity_ = 0;
  const BlockId block = store_.AllocZeroedBlock(pixels * kWorkBytesPerPixel);
  if (block == 0) return 0;
  workBuffer_ = block;
  if (firstWorkBuffer_ == 0) firstWorkBuffer_ = block;
  workCapacity_ = pixels;
  return workBuffer_;
}

BlockId Workspace::ReserveWorkBuffer(int width, int height) {
  if (!workBufferOnDemand_) return EnsureWorkBuffer(width, height);
  if (width > 0 && height > 0) reservedPixels_ = std::max(reservedPixels_, uint64_t(width) * uint64_t(height));
  return workBuffer_;
}

BlockId Workspace::ReplaceWorkBuffer(uint64_t pixels, bool compactFirst, bool clearFirst) {
  // Clear drops this block with the rest, so it is freed singly only when the store is kept.
  if (workBuffer_ != 0 && !clearFirst) store_.FreeBlock(workBuffer_);
  if (clearFirst) store_.Clear();
  if (compactFirst) store_.Compact();
  workBuffer_ = 0;
  firstWorkBuffer_ = 0;
  workCapacity_ = 0;
  const BlockId block = pixels ? store_.AllocZeroedBlock(pixels * kWorkBytesPerPixel) : 0;
  if (block == 0) return 0;
  workBuffer_ = block;
  firstWorkBuffer_ = block;
  workCapacity_ = pixels;
  return block;
}

}  // namespace lumaro
