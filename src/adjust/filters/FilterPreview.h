#pragma once
// The preview of a neighbourhood filter: the visible part of the current
// layer (with a margin as wide as the filter reaches at zoom 1 or more, so
// that the preview equals the commit there) sampled at the display zoom, the
// filter run on the sample and settled by its selection rule, shown in the
// layer's place. Where the layer is not, nothing shows.
#include <optional>
#include <vector>

#include "adjust/SampledArea.h"
#include "adjust/filters/FilterCommit.h"
#include "layers/CurrentLayerSource.h"
#include "layers/LayerRowSource.h"
#include "pixel/CanvasRect.h"
#include "platform/LargeBuffer.h"

namespace lumaro {

class FilterPreview : public CurrentLayerSource {
 public:
  // margin: how far the filter reaches, in layer pixels (used at zoom 1 or more).
  FilterPreview(FileDynamicStore& store, const LayerRowSource& layer, std::optional<LayerRowSource> mask,
                const CanvasRect& area, double zoom, int margin);

  // Runs the filter on the sample (rows in storage order, the bottom row
  // first) and keeps the result; changed only while the renderer is paused.
  void Update(const FilterKernel& kernel, const SelectionRule& rule);
  double Zoom() const { return zoom_; }
  // The size of the sample.
  RowRect Rect() const { return {int(grid_.columns.size()), int(grid_.rows.size())}; }

  void ReadRow(int canvasY, const int* columns, int count, uint8_t* out) override;

 private:
  FilterPlanes Planes(const std::vector<uint8_t>& from, std::vector<uint8_t>& to) const;

  FileDynamicStore& store_;
  LayerRowSource layer_;
  std::optional<LayerRowSource> mask_;
  double zoom_ = 1.0;
  SampleGrid grid_;
  std::vector<uint8_t> pixels_;  // the sample, B, G, R, A, top row first
  std::vector<uint8_t> values_;  // its selection values
  std::vector<uint8_t> result_;  // the filtered sample
};

}  // namespace lumaro
