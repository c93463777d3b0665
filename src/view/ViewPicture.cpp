#include "view/ViewPicture.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace lumaro {
namespace {

// The fourth byte of a tile pixel belongs to the selection outline; a picture
// pixel has it at 255 (opaque).
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kGreyPixel = kOpaque | uint32_t(kOutsideGrey) << 16 | uint32_t(kOutsideGrey) << 8 | kOutsideGrey;

// Picture columns [first, end) shown by one tile column; contiguous when
// they show consecutive pixels of it.
struct ColumnRun {
  int first = 0;
  int end = 0;
  int tile = 0;
  bool contiguous = false;
};

}  // namespace

bool AssembleViewPicture(TileCache& cache, const RenderView& view, int document, int width, int height,
                         uint8_t* pixels, size_t stride) {
  if (width <= 0 || height <= 0) return false;
  std::vector<TileSpot> columns(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x) columns[size_t(x)] = TileSpotOf(view.scrollX + x, view.zoom);
  // The picture columns each tile column shows. Where their tile pixels
  // follow one another (always up to 100 %) a row of the run is copied
  // straight; an enlarged view picks each column's pixel.
  std::vector<ColumnRun> runs;
  for (int x = 0; x < width;) {
    ColumnRun run{x, x + 1, columns[size_t(x)].tile, true};
    while (run.end < width && columns[size_t(run.end)].tile == run.tile) {
      if (columns[size_t(run.end)].offset != columns[size_t(run.end) - 1].offset + 1) run.contiguous = false;
      ++run.end;
    }
    runs.push_back(run);
    x = run.end;
  }
  bool complete = true;
  std::lock_guard<std::mutex> lock(cache.PublishLock());
  TileSpot previous{-1, -1};
  for (int y = 0; y < height; ++y) {
    auto* out = reinterpret_cast<uint32_t*>(pixels + stride * size_t(y));
    const TileSpot row = TileSpotOf(view.scrollY + y, view.zoom);
    if (row == previous) {
      // An enlarged document row: the same pixels as the row above.
      std::memcpy(out, pixels + stride * size_t(y - 1), size_t(width) * 4);
      continue;
    }
    previous = row;
    for (const ColumnRun& run : runs) {
      const Tile& tile = cache.At(run.tile, row.tile);
      const ImageKey key{run.tile * kTileSize, row.tile * kTileSize, document, view.zoom};
      uint32_t* to = out + run.first;
      const int count = run.end - run.first;
      if (tile.shown == key) {
        const auto* source = reinterpret_cast<const uint32_t*>(tile.bitmap.data()) + size_t(row.offset) * kTileSize;
        if (run.contiguous) {
          const uint32_t* from = source + columns[size_t(run.first)].offset;
          for (int i = 0; i < count; ++i) to[i] = from[i] | kOpaque;
        } else {
          for (int x = run.first; x < run.end; ++x) out[x] = source[columns[size_t(x)].offset] | kOpaque;
        }
        if (!tile.current) complete = false;
      } else {
        std::fill(to, to + count, kGreyPixel);
        complete = false;
      }
    }
  }
  return complete;
}

}  // namespace lumaro
