#include "view/DisplayState.h"

#include <algorithm>
#include <cmath>

#include "view/TileCache.h"
#include "view/ZoomMath.h"

namespace lumaro {

TileSpot TileSpotOf(int display, float zoom) {
  if (zoom <= 1.0f) return {display / kTileSize, display % kTileSize};
  const int column = int(std::floor(float(display) / zoom));
  return {column / kTileSize, column % kTileSize};
}

TileRange VisibleTiles(const RenderView& view, int canvasWidth, int canvasHeight) {
  TileRange range;
  if (!view.valid || canvasWidth <= 0 || canvasHeight <= 0 || view.clientWidth <= 0 || view.clientHeight <= 0)
    return range;
  const int shownX = std::min(view.clientWidth, ScrollExtent(canvasWidth, view.zoom));
  const int shownY = std::min(view.clientHeight, ScrollExtent(canvasHeight, view.zoom));
  if (shownX <= 0 || shownY <= 0 || view.scrollX < 0 || view.scrollY < 0) return range;
  range.firstX = TileSpotOf(view.scrollX, view.zoom).tile;
  range.firstY = TileSpotOf(view.scrollY, view.zoom).tile;
  range.lastX = TileSpotOf(view.scrollX + shownX - 1, view.zoom).tile;
  range.lastY = TileSpotOf(view.scrollY + shownY - 1, view.zoom).tile;
  return range;
}

}  // namespace lumaro
