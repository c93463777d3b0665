// The picture of the active view assembled from the tile cache: each display
// pixel takes the tile pixel TileSpotOf names, at zooms below, at and above
// 100 %, scrolled to the middle of a tile; tiles not rendered show grey.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "view/DisplayState.h"
#include "view/TileCache.h"
#include "view/ViewPicture.h"

namespace lumaro::testing {
namespace {

constexpr int kDocument = 7;

// A tile pixel that tells where it lies: tile column and row, pixel column and row.
uint32_t Marked(int tx, int ty, int x, int y) {
  return uint32_t(tx & 31) << 19 | uint32_t(ty & 31) << 14 | uint32_t(x) << 7 | uint32_t(y);
}

void Publish(TileCache& cache, int tx, int ty, float zoom) {
  Tile& tile = cache.At(tx, ty);
  tile.output.assign(size_t(kTilePixels) * 4, 0);
  tile.bitmap.assign(size_t(kTilePixels) * 4, 0);
  auto* pixels = reinterpret_cast<uint32_t*>(tile.output.data());
  for (int y = 0; y < kTileSize; ++y)
    for (int x = 0; x < kTileSize; ++x) pixels[y * kTileSize + x] = Marked(tx, ty, x, y);
  tile.image = ImageKey{tx * kTileSize, ty * kTileSize, kDocument, zoom};
  cache.Publish(tile);
}

TEST(ViewPicture, EachDisplayPixelShowsItsTilePixel) {
  struct Case {
    float zoom;
    int scrollX, scrollY;
  };
  const Case cases[] = {{1.0f, 0, 0}, {1.0f, 37, 5}, {0.5f, 200, 64}, {1.61051f, 13, 7}, {3.0f, 130, 250}};
  constexpr int kWidth = 333, kHeight = 201;
  for (const Case& c : cases) {
    TileCache cache(1024, 768);
    RenderView view{c.zoom, c.scrollX, c.scrollY, kWidth, kHeight, true};
    const TileSpot lastX = TileSpotOf(c.scrollX + kWidth - 1, c.zoom);
    const TileSpot lastY = TileSpotOf(c.scrollY + kHeight - 1, c.zoom);
    for (int ty = TileSpotOf(c.scrollY, c.zoom).tile; ty <= lastY.tile; ++ty)
      for (int tx = TileSpotOf(c.scrollX, c.zoom).tile; tx <= lastX.tile; ++tx) Publish(cache, tx, ty, c.zoom);
    std::vector<uint32_t> picture(size_t(kWidth) * kHeight, 0);
    EXPECT_TRUE(AssembleViewPicture(cache, view, kDocument, kWidth, kHeight,
                                    reinterpret_cast<uint8_t*>(picture.data()), size_t(kWidth) * 4))
        << c.zoom;
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const TileSpot sx = TileSpotOf(c.scrollX + x, c.zoom);
        const TileSpot sy = TileSpotOf(c.scrollY + y, c.zoom);
        const uint32_t want = (Marked(sx.tile, sy.tile, sx.offset, sy.offset)) | 0xFF000000u;
        if (picture[size_t(y) * kWidth + x] != want) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << "zoom " << c.zoom << " scrolled " << c.scrollX << "," << c.scrollY;
  }
}

TEST(ViewPicture, TilesNotRenderedForTheViewShowGrey) {
  TileCache cache(1024, 768);
  constexpr int kWidth = 300, kHeight = 10;
  RenderView view{1.0f, 100, 0, kWidth, kHeight, true};
  Publish(cache, 0, 0, 1.0f);
  Publish(cache, 2, 0, 1.0f);
  Publish(cache, 3, 0, 2.0f);  // rendered for another zoom
  std::vector<uint32_t> picture(size_t(kWidth) * kHeight, 0);
  EXPECT_FALSE(AssembleViewPicture(cache, view, kDocument, kWidth, kHeight, reinterpret_cast<uint8_t*>(picture.data()),
                                   size_t(kWidth) * 4));
  const uint32_t grey = 0xFF000000u | uint32_t(kOutsideGrey) * 0x010101u;
  // Display columns 100..127 are tile 0, 128..255 tile 1 (missing), 256..383 tile 2, then tile 3.
  EXPECT_EQ(picture[0], (Marked(0, 0, 100, 0)) | 0xFF000000u);
  EXPECT_EQ(picture[28], grey);
  EXPECT_EQ(picture[155], grey);
  EXPECT_EQ(picture[156], (Marked(2, 0, 0, 0)) | 0xFF000000u);
  EXPECT_EQ(picture[size_t(9) * kWidth + 299], grey);  // display column 399: tile 3, wrong zoom
}

}  // namespace
}  // namespace lumaro::testing
