/*
 * Holds a document's pass lock for nested callers and works out which tiles a view shows.
 */
#include "document/display/DisplayState.h"

#include <algorithm>
#include <cmath>

#include "document/display/TileCache.h"
#include "document/display/ZoomMath.h"

namespace lumaro {

void DisplayState::Lock() {
  // Only the outermost call takes the lock. Since a nested call returns at once, a second thread
  // must not use this pair: it would go on without the lock.
  if (depth_++ > 0) return;
  waiting_.fetch_add(1, std::memory_order_acq_rel);
  passLock_.lock();
  waiting_.fetch_sub(1, std::memory_order_acq_rel);
}

void DisplayState::Unlock() {
  if (depth_ == 0) return;
  if (--depth_ == 0) passLock_.unlock();
}

float TileExtent(float zoom) { return zoom <= 1.0f ? float(kTileSize) : float(kTileSize) * zoom; }

TileRange VisibleTiles(const RenderView& view, int canvasWidth, int canvasHeight) {
  TileRange range;
  if (!view.valid || canvasWidth <= 0 || canvasHeight <= 0 || view.clientWidth <= 0 || view.clientHeight <= 0)
    return range;
  const float extent = TileExtent(view.zoom);
  const int shownX = std::min(view.clientWidth, ScrollExtent(canvasWidth, view.zoom));
  const int shownY = std::min(view.clientHeight, ScrollExtent(canvasHeight, view.zoom));
  if (shownX <= 0 || shownY <= 0) return range;
  range.firstX = int(std::floor(float(view.scrollX) / extent));
  range.firstY = int(std::floor(float(view.scrollY) / extent));
  // The -1 names the last pixel shown: at scroll 0 with exactly one tile extent visible, lastX is
  // 0, not 1.
  range.lastX = int(std::floor(float(view.scrollX + shownX - 1) / extent));
  range.lastY = int(std::floor(float(view.scrollY + shownY - 1) / extent));
  return range;
}

}  // namespace lumaro
