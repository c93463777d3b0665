/*
 * Turns a view's scroll position and client size into the range of tiles it shows. VisibleTiles
 * passes TileSpotOf to ShownTiles, which takes any mapping from display pixel to tile.
 */
#include "view/DisplayState.h"

#include <algorithm>
#include <cmath>

#include "view/TileCache.h"
#include "view/ZoomMath.h"

namespace lumaro {

// Display pixel 300 lies in tile 2, pixel 44, at 50%, but at 200% it shows column 150, which is
// tile 1, pixel 22.
TileSpot TileSpotOf(int display, float zoom) {
  if (zoom <= 1.0f) return {display / kTileSize, display % kTileSize};
  const int column = int(std::floor(float(display) / zoom));
  return {column / kTileSize, column % kTileSize};
}

TileRange ShownTiles(const RenderView& view, int canvasWidth, int canvasHeight, int (*tileOf)(int, float)) {
  TileRange range;
  if (!view.valid || canvasWidth <= 0 || canvasHeight <= 0 || view.clientWidth <= 0 || view.clientHeight <= 0)
    return range;
  const int shownX = std::min(view.clientWidth, ScrollExtent(canvasWidth, view.zoom));
  const int shownY = std::min(view.clientHeight, ScrollExtent(canvasHeight, view.zoom));
  if (shownX <= 0 || shownY <= 0 || view.scrollX < 0 || view.scrollY < 0) return range;
  range.firstX = tileOf(view.scrollX, view.zoom);
  range.firstY = tileOf(view.scrollY, view.zoom);
  // The range is inclusive, hence the - 1: scroll 100 with 300 shown pixels ends at pixel 399,
  // tile 3 at 100%.
  range.lastX = tileOf(view.scrollX + shownX - 1, view.zoom);
  range.lastY = tileOf(view.scrollY + shownY - 1, view.zoom);
  return range;
}

TileRange VisibleTiles(const RenderView& view, int canvasWidth, int canvasHeight) {
  return ShownTiles(view, canvasWidth, canvasHeight, [](int d, float zoom) { return TileSpotOf(d, zoom).tile; });
}

}  // namespace lumaro
