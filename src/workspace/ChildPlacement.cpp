/*
 * Computes window rectangles for the cascade and the tilings from plain numbers. For the cascade,
 * ComputePlacement sets the size, origin and step limits, PlacementRect turns the counters into a
 * rectangle, and AdvancePlacement then moves them on, so the rectangle has to be read before
 * advancing. Tiling keeps no counters between calls: TilingGrid picks the grid and TileRects fills
 * it row by row.
 */
#include "workspace/ChildPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lumaro {
namespace {

// The palettes take 100 pixels on the left and 224 on the right.
constexpr int kPaletteLeft = 100;
constexpr int kPaletteRight = 224;

}  // namespace

PlacementParameters ComputePlacement(const ClientArea& client, int screenWidth, int palettesShown) {
  PlacementParameters p;
  // The second term wins on screens wider than 948: 1920 gives 1446, while 800 gives 400.
  const int w = std::max(screenWidth / 2, screenWidth - 474);
  int left = client.left;
  int right = client.right;
  // Room for the palettes is set aside only when the window still fits strictly between them.
  if (palettesShown == 1 && w < client.Width() - (kPaletteLeft + kPaletteRight)) {
    left += kPaletteLeft;
    right -= kPaletteRight;
  }
  const int usableWidth = right - left;
  if (w < usableWidth) {
    p.width = w;
    // With 1600 usable and w at 1446, 154 / 8 - 1 allows 18 steps of 8 pixels.
    p.columnLimit = std::max((usableWidth - w) / 8 - 1, 0);
  } else {
    p.width = usableWidth - 10;
    p.columnLimit = 0;
  }
  const int h = int(int64_t{w} * 3 / 4);
  const int clientHeight = client.Height();
  if (h < clientHeight) {
    p.height = h;
    // Zero or negative when fewer than 73 pixels are spare; the fallback below handles that.
    p.rowLimit = (clientHeight - h - 60) / 13;
  } else {
    p.height = clientHeight - 60;
    p.rowLimit = 0;
  }
  // Where that leaves no row steps (a tall window), the windows still step
  // down as far as the area holds them, so that the title bars behind stay
  // in sight; never a negative limit.
  if (p.rowLimit <= 0) p.rowLimit = std::max((clientHeight - p.height - 5) / 13, 0);
  p.xOrigin = left + 5;
  return p;
}

PlacementParameters RecomputePlacement(const PlacementParameters& current, const ClientArea& client, int screenWidth,
                                       int palettesShown, bool windowsOpen) {
  PlacementParameters p = ComputePlacement(client, screenWidth, palettesShown);
  if (windowsOpen) {
    // std::clamp needs an upper bound not below 0; ComputePlacement leaves both limits at 0 or
    // more.
    p.column = std::clamp(current.column, 0, p.columnLimit);
    p.row = std::clamp(current.row, 0, p.rowLimit);
  }
  return p;
}

WindowRect PlacementRect(const PlacementParameters& p) {
  return {p.xOrigin + 8 * p.column, 5 + 13 * p.row, p.width, p.height};
}

// The counters stop independently, so once the row limit is reached windows step right only, and
// with both limits reached they land on the same spot.
void AdvancePlacement(PlacementParameters& p) {
  if (p.column < p.columnLimit) ++p.column;
  if (p.row < p.rowLimit) ++p.row;
}

std::vector<WindowRect> CascadeRects(PlacementParameters& p, int count) {
  std::vector<WindowRect> rects;
  p.column = 0;
  p.row = 0;
  for (int i = 0; i < count; ++i) {
    rects.push_back(PlacementRect(p));
    AdvancePlacement(p);
  }
  return rects;
}

TileGrid TilingGrid(int count, TileDirection direction) {
  struct Row {
    int upTo;
    int columns;
    int rows;
  };
  // Horizontal grids; the vertical tiling swaps columns and rows.
  static constexpr Row kTable[] = {{1, 1, 1},   {2, 2, 1},   {4, 2, 2},   {6, 3, 2},   {9, 3, 3},
                                   {12, 4, 3},  {16, 4, 4},  {20, 5, 4},  {25, 5, 5},  {30, 6, 5},
                                   {36, 6, 6},  {42, 7, 6},  {49, 7, 7},  {56, 8, 7},  {64, 8, 8}};
  TileGrid grid;
  if (count > 64) {
    // Rounding the root down and adding 1 makes k * k greater than count: 65 windows get 9 x 9.
    const int k = int(std::sqrt(double(count))) + 1;
    grid = {k, k};
  } else {
    for (const Row& row : kTable)
      if (count <= row.upTo) {
        // The first row that holds count wins, so 5 windows get 3 x 2 with one cell empty.
        grid = {row.columns, row.rows};
        break;
      }
  }
  if (direction == TileDirection::Vertical) std::swap(grid.columns, grid.rows);
  return grid;
}

std::vector<WindowRect> TileRects(const ClientArea& client, int screenWidth, int palettesShown, int count,
                                  TileDirection direction) {
  std::vector<WindowRect> rects;
  if (count <= 0) return rects;
  const TileGrid grid = TilingGrid(count, direction);
  int left = client.left;
  int right = client.right;
  if (palettesShown == 1 && screenWidth - 150 < client.Width()) {
    left += kPaletteLeft;
    right -= kPaletteRight;
  }
  const int cellWidth = (right - left - 10) / grid.columns;
  const int cellHeight = (client.Height() - 60) / grid.rows;
  int column = 0;
  int row = 0;
  for (int i = 0; i < count; ++i) {
    rects.push_back({left + column * cellWidth, 5 + row * cellHeight, cellWidth, cellHeight});
    if (++column == grid.columns) {
      column = 0;
      if (row + 1 < grid.rows) ++row;
    }
  }
  return rects;
}

}  // namespace lumaro
