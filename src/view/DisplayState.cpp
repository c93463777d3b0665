#include "view/DisplayState.h"

#include <algorithm>
#include <cmath>

#include "view/TileCache.h"
#include "view/ZoomMath.h"

namespace lumaro {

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
  range.lastX = int(std::floor(float(view.scrollX + shownX - 1) / extent));
  range.lastY = int(std::floor(float(view.scrollY + shownY - 1) / extent));
  return range;
}

}  // namespace lumaro
