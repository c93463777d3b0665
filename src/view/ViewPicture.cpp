#include "view/ViewPicture.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace lumaro {
namespace {

// The fourth byte of a tile pixel belongs to the selection outline; a picture
// pixel has it at 255 (opaque).
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kGreyPixel = kOpaque | uint32_t(kOutsideGrey) << 16 | uint32_t(kOutsideGrey) << 8 | kOutsideGrey;

}  // namespace

bool AssembleViewPicture(TileCache& cache, const RenderView& view, int document, int width, int height,
                         uint8_t* pixels, size_t stride) {
  if (width <= 0 || height <= 0) return false;
  std::vector<TileSpot> columns(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x) columns[size_t(x)] = TileSpotOf(view.scrollX + x, view.zoom);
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
    int x = 0;
    while (x < width) {
      const int tx = columns[size_t(x)].tile;
      int end = x + 1;
      while (end < width && columns[size_t(end)].tile == tx) ++end;
      const Tile& tile = cache.At(tx, row.tile);
      const ImageKey key{tx * kTileSize, row.tile * kTileSize, document, view.zoom};
      if (tile.shown == key) {
        const auto* source = reinterpret_cast<const uint32_t*>(tile.bitmap.data()) + size_t(row.offset) * kTileSize;
        for (; x < end; ++x) out[x] = source[columns[size_t(x)].offset] | kOpaque;
        if (!tile.current) complete = false;
      } else {
        for (; x < end; ++x) out[x] = kGreyPixel;
        complete = false;
      }
    }
  }
  return complete;
}

}  // namespace lumaro
