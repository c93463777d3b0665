#pragma once
// What the canvas shows in the current layer's place while the patch tool
// drags a selection: the layer, with the pixels the patch would copy laid
// over it, weighted by the selection. From the source ("源"), each selected
// pixel shows the pixel lying the drag's distance away; toward the
// destination ("目标"), the selected pixels show at the place they are
// dragged to.
#include <optional>
#include <vector>

#include "layers/CurrentLayerSource.h"
#include "layers/Layer.h"
#include "tools/CanvasViewGeometry.h"

namespace lumaro {

class PatchPreviewSource : public CurrentLayerSource {
 public:
  // shift: the drag in document pixels; toDestination: "目标".
  PatchPreviewSource(FileDynamicStore& store, LayerPtr layer, LayerPtr mask, PixelPoint shift, bool toDestination);
  void ReadRow(int canvasY, const int* columns, int count, uint8_t* out) override;

 private:
  // The layer's pixels of canvas row y at the columns.
  void ReadLayer(int y, const int* columns, int count, uint8_t* out);

  FileDynamicStore& store_;
  LayerPtr layer_;
  LayerPtr mask_;
  std::optional<LayerRowSource> layerRows_;
  std::optional<LayerRowSource> maskRows_;
  PixelPoint shift_;
  bool toDestination_;
  std::vector<int> moved_;
  std::vector<uint8_t> values_;
  std::vector<uint8_t> copied_;
};

}  // namespace lumaro
