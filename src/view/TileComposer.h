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
// The output buffer from the above and below buffers and what the current
// layer source shows.
void RecomposeTile(RenderSnapshot& snapshot, const TileGeometry& geometry, Tile& tile);

}  // namespace lumaro
