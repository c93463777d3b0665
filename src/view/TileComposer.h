#pragma once
// The composition of display tiles from a document's layers. A RenderSnapshot
// holds what a pass reads besides the pixels: the composers of the layer
// stack and the rows of the current layer, each layer's place, size, bit
// count, opacity, colour and where its rows lie in the scratch file
// (LayerRowSource). It is taken on the user-interface thread while the
// renderer is paused, so the renderer never reads the layer list or the
// store's bookkeeping; it only maps rows of the scratch file.
//
// What the split composite shows in the current layer's place comes from the
// snapshot's current layer source: the layer's own pixels unless a preview
// has installed a source of its own.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "layers/CurrentLayerSource.h"
#include "pixel/RowRanges.h"
#include "platform/ConcurrencyGate.h"
#include "view/TileCache.h"
#include "layers/Layer.h"
#include "layers/LayerRowSource.h"
#include "layers/StackComposite.h"
#include "store/FileDynamicStore.h"

namespace lumaro {

class LayerManager;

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

  // What shows in the current layer's place (installed with the renderer
  // paused); null brings back the layer's own pixels. Nothing shows there
  // while the current layer is hidden, whatever the source, and its opacity
  // applies to what the source gives; an empty layer shows only a source.
  void SetCurrentSource(std::shared_ptr<CurrentLayerSource> source);
  CurrentLayerSource* CurrentSource() const { return currentSource_.get(); }

  // How many participating layers (shown, not empty) lie above the current
  // one; the rows of the current layer itself when it takes part (a shown
  // empty current layer has a place without rows).
  int aboveCount = 0;
  std::optional<LayerRowSource> current;

  // The composers one thread of a pass works with: the full composite of all
  // participating layers; the layers above the current one; those below it,
  // without and with the current one.
  struct Composers {
    std::unique_ptr<StackComposer> all;
    std::unique_ptr<StackComposer> above;
    std::unique_ptr<StackComposer> below;
    std::unique_ptr<StackComposer> belowWithCurrent;
  };
  // The composers of worker 0 to kRowWorkers - 1 of a pass; each worker
  // uses its own set only.
  Composers& ForWorker(int worker);

 private:
  std::array<Composers, kRowWorkers> composers_;
  FileDynamicStore& store_;
  int width_;
  int height_;
  int document_;
  std::shared_ptr<CurrentLayerSource> storedSource_;
  std::shared_ptr<CurrentLayerSource> currentSource_;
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

// Tiles side by side in one tile row, rendered together by one worker of a
// pass: tiles[k] is tile tx + k of the row and geometries[k] its geometry
// (same row and zoom). Each display row is composed in one sweep over the
// layer rows instead of a segment per tile; every tile gets the bytes that
// ComposeTile and BuildSplit give it alone.
struct TileRun {
  const TileGeometry* geometries = nullptr;
  Tile* const* tiles = nullptr;
  int count = 0;
};
// What a run renders: the output buffers, the above and below buffers
// (with the current layer counted below or not), or both in one walk.
enum TileParts : int { kOutputPart = 1, kSplitPart = 2, kCurrentBelow = 4 };
// Gives up between two display rows when gate (may be null) wants a stop:
// false, and the buffers of the run are then unfinished.
bool RenderTileRun(RenderSnapshot& snapshot, const TileRun& run, int parts, int worker,
                   const ConcurrencyGate* gate);
// The output buffer from the above and below buffers and what the current
// layer source shows.
void RecomposeTile(RenderSnapshot& snapshot, const TileGeometry& geometry, Tile& tile);

}  // namespace lumaro
