#pragma once
// The preview of a row operation (an adjustment or a filter) on the current
// layer: the layer's stored pixels as the operation changes them, weighted by
// the selection exactly as the commit (ApplyToLayer) weights the layer's
// rows, so that the preview shows what the commit will store. Where the
// layer is not, nothing shows, as after the commit.
#include <memory>
#include <optional>
#include <vector>

#include "layers/CurrentLayerSource.h"
#include "layers/LayerRowSource.h"
#include "pixel/RowOperation.h"

namespace lumaro {

class OperationLayerSource : public CurrentLayerSource {
 public:
  // layer: the rows of the current layer (32 bits per pixel); mask: the rows
  // of the 8-bit selection mask, none when everything is selected (a point
  // outside the mask has the selection value 0).
  OperationLayerSource(FileDynamicStore& store, const LayerRowSource& layer,
                       std::shared_ptr<const RowOperation> operation, std::optional<LayerRowSource> mask);
  void ReadRow(int canvasY, const int* columns, int count, uint8_t* out) override;
  void PrefetchRow(int canvasY, const int* columns, int count) override;

 private:
  FileDynamicStore& store_;
  LayerRowSource layer_;
  std::shared_ptr<const RowOperation> operation_;
  std::optional<LayerRowSource> mask_;
  std::vector<uint8_t> before_;
  std::vector<uint8_t> values_;
};

}  // namespace lumaro
