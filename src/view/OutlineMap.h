#pragma once
// The selection outline of the active view: which display pixels lie on the
// edge of the visible selection (value 50 or more next to a value below 50,
// outside the canvas or the mask counting as 0), kept per tile of 128 x 128
// display pixels at any zoom. The renderer computes a tile whose outline key
// is stale; the view draws the marked pixels as marching ants whose pattern
// moves with the phase. Marks and keys change under the tile cache's publish
// lock, which the view holds while it draws.
#include <cstdint>
#include <optional>
#include <vector>

#include "layers/LayerRowSource.h"
#include "store/FileDynamicStore.h"
#include "view/DisplayState.h"
#include "view/TileCache.h"

namespace lumaro {

// The document column (or row) that display pixel d shows at zoom z, the
// same rule as the tiles' picture; d may lie outside the canvas.
int DocumentOfDisplay(int d, float zoom);

// The outline tiles of a view: [firstX, lastX] x [firstY, lastY], each of
// 128 x 128 display pixels.
TileRange OutlineTiles(const RenderView& view, int canvasWidth, int canvasHeight);

// The marked pixels of display tile (tx, ty): offsets row x 128 + column,
// rows from the top, in increasing order.
std::vector<uint16_t> MarkOutlineTile(FileDynamicStore& store, const LayerRowSource& mask, int canvasWidth,
                                      int canvasHeight, int tx, int ty, float zoom);

// Whether display pixel (column j, row r) of a tile shows black at a phase:
// the diagonal bands of 5 pixels, mirrored about the tile's diagonal.
inline bool AntIsBlack(int j, int r, int phase) {
  const int i = kTileSize - 1 - r;  // rows counted from the tile's bottom
  const int v = j >= i ? j - i + phase + 5 : i - j - phase + 100;
  return v % 10 > 4;
}

class OutlineMap {
 public:
  OutlineMap(int columns, int rows)
      : columns_(columns), rows_(rows), marks_(size_t(columns) * size_t(rows)) {}
  // The marks of the tile in the cache slot of (tx, ty).
  std::vector<uint16_t>& At(int tx, int ty);
  const std::vector<uint16_t>& At(int tx, int ty) const;

 private:
  int columns_;
  int rows_;
  std::vector<std::vector<uint16_t>> marks_;
};

// Draws the outline of the tiles whose key matches the view into a picture
// of the view's image rectangle (32-bit pixels; picture pixel (0, 0) shows
// display pixel (scrollX, scrollY)). The caller holds the publish lock.
void DrawOutline(const OutlineMap& map, const TileCache& cache, const RenderView& view, int document,
                 int canvasWidth, int canvasHeight, int phase, uint8_t* pixels, size_t stride, int width,
                 int height);

}  // namespace lumaro
