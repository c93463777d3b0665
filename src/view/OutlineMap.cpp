/*
 * Finds the selection's edge pixels tile by tile and draws them as a moving black and white line.
 * MarkOutlineTile computes the marks on the renderer side, OutlineMap stores them by wrapped tile
 * position, and DrawOutline paints those whose key in the tile cache still matches the view.
 */
#include "view/OutlineMap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace lumaro {

int DocumentOfDisplay(int d, float zoom) {
  if (zoom > 1.0f) return int(std::floor(float(d) / zoom));
  // Up to 100% a tile of 128 display pixels starts at document column
  // floor(t x 128 / z) and samples floor(i / z) from there.
  const int tile = d >= 0 ? d / kTileSize : -((-d + kTileSize - 1) / kTileSize);
  // The tile is rounded down for negative d too, so the offset stays within 0 to 127: d = -1 gives
  // tile -1, offset 127. At 75%, d = 133 gives 170 + 6 = 176, where a direct division would give
  // 177 and miss the column the tile shows.
  const int offset = d - tile * kTileSize;
  if (zoom == 1.0f) return d;
  return int(std::floor(float(tile) * kTileSize / zoom)) + int(std::floor(float(offset) / zoom));
}

// Outline tiles hold 128 display pixels at every zoom, unlike picture tiles above 100%. At 200%,
// display pixel 300 is in outline tile 2 but picture tile 1.
TileRange OutlineTiles(const RenderView& view, int canvasWidth, int canvasHeight) {
  return ShownTiles(view, canvasWidth, canvasHeight, [](int d, float) { return d / kTileSize; });
}

std::vector<uint16_t> MarkOutlineTile(FileDynamicStore& store, const LayerRowSource& mask, int canvasWidth,
                                      int canvasHeight, int tx, int ty, float zoom) {
  constexpr int kSide = kTileSize + 2;  // one display pixel of border all round
  // The document columns of display columns -1 .. 128 of the tile, and which lie on the canvas.
  std::array<int, kSide> columns{};
  int first = kSide, last = 0;
  for (int j = 0; j < kSide; ++j) {
    columns[size_t(j)] = DocumentOfDisplay(tx * kTileSize + j - 1, zoom);
    if (columns[size_t(j)] >= 0 && columns[size_t(j)] < canvasWidth) {
      first = std::min(first, j);
      last = j + 1;
    }
  }
  // Pixels off the canvas or in unmapped rows stay 0 and count as outside, so a selection reaching
  // the canvas edge is outlined there.
  std::vector<uint8_t> values(size_t(kSide) * kSide, 0);
  if (first < last) {
    int previousRow = -1;
    for (int r = 0; r < kSide; ++r) {
      const int y = DocumentOfDisplay(ty * kTileSize + r - 1, zoom);
      if (y < 0 || y >= canvasHeight) continue;
      uint8_t* out = values.data() + size_t(r) * kSide;
      if (y == previousRow) {
        // Enlarged views show a document row several times. The row above holds the same values,
        // which saves another read of the mask.
        std::memcpy(out, out - kSide, kSide);
        continue;
      }
      previousRow = y;
      const StoreView row = mask.MapRow(store, y);
      if (!row) continue;
      mask.ReadValues(row.data(), columns.data() + first, last - first, out + first);
    }
  }
  std::vector<uint16_t> marks;
  const auto inside = [&](int r, int j) { return values[size_t(r) * kSide + size_t(j)] >= 50; };
  // A mark is an inside pixel with an outside neighbour on one of its four sides, packed as row x
  // 128 + column. The largest, 16383, fits 16 bits.
  for (int r = 1; r <= kTileSize; ++r)
    for (int j = 1; j <= kTileSize; ++j)
      if (inside(r, j) && (!inside(r, j - 1) || !inside(r, j + 1) || !inside(r - 1, j) || !inside(r + 1, j)))
        marks.push_back(uint16_t((r - 1) * kTileSize + (j - 1)));
  return marks;
}

// The second addition keeps negative tiles in range: with 10 columns, tx = -3 uses column 7. Tiles
// a whole map width apart share a slot.
std::vector<uint16_t>& OutlineMap::At(int tx, int ty) {
  const int x = ((tx % columns_) + columns_) % columns_;
  const int y = ((ty % rows_) + rows_) % rows_;
  return marks_[size_t(y) * size_t(columns_) + size_t(x)];
}

const std::vector<uint16_t>& OutlineMap::At(int tx, int ty) const { return const_cast<OutlineMap*>(this)->At(tx, ty); }

void DrawOutline(const OutlineMap& map, const TileCache& cache, const RenderView& view, int document,
                 int canvasWidth, int canvasHeight, int phase, uint8_t* pixels, size_t stride, int width,
                 int height) {
  const TileRange range = OutlineTiles(view, canvasWidth, canvasHeight);
  for (int ty = range.firstY; ty <= range.lastY; ++ty)
    for (int tx = range.firstX; tx <= range.lastX; ++tx) {
      const OutlineKey key{tx * kTileSize, ty * kTileSize, view.zoom, document};
      // A slot may still hold marks of another tile, zoom or document, so a tile without a
      // matching key is skipped.
      if (!(cache.At(tx, ty).outline == key)) continue;
      const int left = tx * kTileSize - view.scrollX;
      const int top = ty * kTileSize - view.scrollY;
      for (const uint16_t mark : map.At(tx, ty)) {
        const int r = mark / kTileSize;
        const int j = mark % kTileSize;
        const int x = left + j;
        const int y = top + r;
        if (x < 0 || y < 0 || x >= width || y >= height) continue;
        auto* out = reinterpret_cast<uint32_t*>(pixels + stride * size_t(y)) + x;
        *out = AntIsBlack(j, r, phase) ? 0xFF000000u : 0xFFFFFFFFu;
      }
    }
}

}  // namespace lumaro
