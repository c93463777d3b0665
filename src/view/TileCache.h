#pragma once
// The display tile cache shared by all documents: a grid of C x R tiles of
// 128 x 128 pixels, each row and each column closed into a ring. A tile of
// the view at tile coordinates (tx, ty) lives in the slot (tx mod C, ty mod R),
// so scrolling by whole tiles turns the rings and moves no pixel: the tiles
// that stay in view keep their keys and only the slots that wrapped around
// are rendered again.
//
// Each tile holds the output buffer (blue, green, red and a fourth byte for
// the selection outline), the above and below buffers of the split composite
// and the bitmap the view draws. The renderer thread fills the buffers; the
// bitmap and the image key are handed to the user-interface thread under the
// publish lock.
#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace lumaro {

constexpr int kTileSize = 128;
constexpr int kTilePixels = kTileSize * kTileSize;
constexpr uint8_t kOutsideGrey = 177;

// What a tile's output buffer was rendered for; x = -1 marks it stale.
struct ImageKey {
  int x = -1;
  int y = -1;
  int document = 0;
  float zoom = 0.0f;
  bool operator==(const ImageKey&) const = default;
};

// What the above and below buffers were built for.
struct SplitKey {
  int x = -1;
  int y = -1;
  bool operator==(const SplitKey&) const = default;
};

struct OutlineKey {
  int x = -1;
  int y = -1;
  float zoom = 0.0f;
  int document = 0;
  bool operator==(const OutlineKey&) const = default;
};

struct Tile {
  ImageKey image;
  SplitKey split;
  OutlineKey outline;
  std::vector<uint8_t> output;  // 128 x 128 x 4, rows top-down
  std::vector<uint8_t> above;
  std::vector<uint8_t> below;
  std::vector<uint8_t> bitmap;  // what the view draws (32 bits per pixel)
  // The image key of the bitmap, and whether the bitmap is still current
  // (a stale one is shown until its replacement arrives, so the old picture
  // stays instead of a blank). Both under the publish lock.
  ImageKey shown;
  bool current = false;
};

class TileCache {
 public:
  // C = floor(screen width / 128) + 4, R = floor(screen height / 128) + 4.
  TileCache(int screenWidth, int screenHeight);
  TileCache(const TileCache&) = delete;
  TileCache& operator=(const TileCache&) = delete;

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  // The slot of view tile (tx, ty): the rings wrap around.
  Tile& At(int tx, int ty);
  const Tile& At(int tx, int ty) const;

  // Key invalidation (user-interface thread, with the renderer paused).
  void InvalidateImageKeys();
  void InvalidateSplitKeys();
  void InvalidateOutlineKeys();
  // Image keys of the tiles that hold any display pixel of [left, right) x [top, bottom)
  // (tile coordinates computed by the caller).
  void InvalidateImageKeys(int firstTx, int firstTy, int lastTx, int lastTy);

  // The sampling table of zoom z < 1: entry i = floor(i / z). Recomputed when z changes.
  const std::array<int, kTileSize>& Sampling(float zoom);

  // Hands a rendered output buffer to the view (renderer side).
  void Publish(Tile& tile);
  // The lock the view holds while it draws bitmaps.
  std::mutex& PublishLock() { return publish_; }

  // Tiles rendered since the counter was last reset (benchmarks and tests).
  uint64_t rendered = 0;

 private:
  int columns_;
  int rows_;
  std::vector<Tile> tiles_;
  std::array<int, kTileSize> sampling_{};
  float samplingZoom_ = -1.0f;
  std::mutex publish_;
};

}  // namespace lumaro
