#pragma once
// The composition of display tiles from a document's layers. A RenderSnapshot
// holds what a pass reads besides the pixels: one record per participating
// layer (its place, size, bit count, opacity, colour and where its rows lie in
// the scratch file). It is taken on the user-interface thread while the
// renderer is paused, so the renderer never reads the layer list or the
// store's bookkeeping; it only maps rows of the scratch file.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "view/TileCache.h"
#include "layers/Layer.h"
#include "layers/StackComposite.h"
#include "store/FileDynamicStore.h"

namespace lumaro {

class LayerManager;

struct RenderRecord {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int bitCount = 0;
  uint32_t opacity = 0;
  uint8_t b = 0, g = 0, r = 0;
  uint64_t rowsOffset = 0;  // file offset of the bottom row
  uint64_t stride = 0;
};

class RenderSnapshot {
 public:
  // layers bottom first; current: index of the current layer (-1 none).
  RenderSnapshot(FileDynamicStore& store, const std::vector<LayerPtr>& layers, int current, int canvasWidth,
                 int canvasHeight, int document);
  static std::shared_ptr<RenderSnapshot> Of(LayerManager& layers, int canvasWidth, int canvasHeight, int document);

  FileDynamicStore& Store() const { return store_; }
  int CanvasWidth() const { return width_; }
  int CanvasHeight() const { return height_; }
  int Document() const { return document_; }

  // How many participating layers (shown, not empty) lie above the current
  // one; the current layer itself when it takes part (else hasCurrent is
  // false and its coverage is 0).
  int aboveCount = 0;
  bool hasCurrent = false;
  RenderRecord current;
  // The full composite of all participating layers; the layers above the
  // current one; those below it, without and with the current one.
  std::unique_ptr<StackComposer> composer;
  std::unique_ptr<StackComposer> aboveComposer;
  std::unique_ptr<StackComposer> belowComposer;
  std::unique_ptr<StackComposer> belowWithCurrentComposer;

 private:
  FileDynamicStore& store_;
  int width_;
  int height_;
  int document_;
};

// Which document pixels a tile shows: zoom z < 1 samples floor(i / z) from the
// tile's first column floor(tx x 128 / z); z >= 1 shows 128 document pixels
// from tx x 128.
struct TileGeometry {
  int firstColumn = 0;
  int firstRow = 0;
  std::array<int, kTileSize> offsets{};  // document offset of display pixel i
};
TileGeometry GeometryOf(int tx, int ty, float zoom, TileCache& cache);

// The output buffer from all layers (its fourth bytes kept).
void ComposeTile(RenderSnapshot& snapshot, const TileGeometry& geometry, Tile& tile);
// The above and below buffers; with currentBelow the current layer counts as
// the first layer below.
void BuildSplit(RenderSnapshot& snapshot, const TileGeometry& geometry, Tile& tile, bool currentBelow);
// The output buffer from the above and below buffers and the current layer.
void RecomposeTile(RenderSnapshot& snapshot, const TileGeometry& geometry, Tile& tile);

}  // namespace lumaro
