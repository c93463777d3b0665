/*
 * Samples the layer and its mask once in the constructor, filters that sample on demand and serves
 * the result to row reads. Update never changes the sample, so each new setting starts from the
 * stored pixels and not from the last result. The buffers hold the top row first, while the kernel
 * sees them bottom row first, as in a commit.
 */
#include "adjust/filters/FilterPreview.h"

#include <algorithm>
#include <cstring>

#include "store/StoreView.h"

namespace lumaro {

// grid_ is built from layer_ and zoom_, so both must stay declared before it. A zoom that isn't
// above 0 becomes 1.
FilterPreview::FilterPreview(FileDynamicStore& store, const LayerRowSource& layer, std::optional<LayerRowSource> mask,
                             const CanvasRect& area, double zoom, int margin)
    : store_(store),
      layer_(layer),
      mask_(std::move(mask)),
      zoom_(zoom > 0 ? zoom : 1.0),
      grid_(area, layer_.Rect(), zoom_, margin) {
  const size_t width = grid_.columns.size();
  pixels_.resize(width * grid_.rows.size() * 4);
  if (mask_) values_.assign(width * grid_.rows.size(), 0);
  for (size_t r = 0; r < grid_.rows.size(); ++r) {
    const StoreView row = layer_.MapRow(store_, grid_.rows[r]);
    layer_.ReadPixels(row.data(), grid_.columns.data(), int(width), pixels_.data() + r * width * 4);
    if (mask_) {
      const StoreView maskRow = mask_->MapRow(store_, grid_.rows[r]);
      mask_->ReadValues(maskRow.data(), grid_.columns.data(), int(width), values_.data() + r * width);
    }
  }
}

FilterPlanes FilterPreview::Planes(const std::vector<uint8_t>& from, std::vector<uint8_t>& to) const {
  // The layer stores its bottom row first: so do the planes.
  const int64_t step = 4 * int64_t(grid_.columns.size());
  // With 3 rows of 10 columns the origin is byte 80 and the stride -40, so row 0 is the bottom row
  // and row 2 starts at byte 0.
  const int64_t last = int64_t(grid_.rows.size()) - 1;
  return {Rect(), {from.data() + step * last, -step}, {to.data() + step * last, -step}};
}

void FilterPreview::Update(const FilterKernel& kernel, const SelectionRule& rule) {
  if (grid_.Empty()) return;
  result_.resize(pixels_.size());
  const FilterPlanes planes = Planes(pixels_, result_);
  RowPlane<const uint8_t> mask;
  if (mask_) {
    const int64_t step = int64_t(grid_.columns.size());
    mask = {values_.data() + step * (int64_t(grid_.rows.size()) - 1), -step};
  }
  kernel(planes, mask);
  if (rule) WeightFilteredRows(planes, mask, rule);
}

void FilterPreview::ReadRow(int canvasY, const int* columns, int count, uint8_t* out) {
  // Outside the sample (or before the first update): the stored pixels.
  int first = 0, last = 0;
  if (!StartPreviewRow(store_, layer_, canvasY, columns, count, !result_.empty() && grid_.HasRow(canvasY), out, first,
                       last))
    return;
  const uint8_t* samples = result_.data() + SampleAt(grid_.rows, canvasY) * grid_.columns.size() * 4;
  // Columns the grid doesn't show keep what StartPreviewRow left in out.
  grid_.ForEachShown(columns, first, last, [&](int k, size_t c) { std::memcpy(out + 4 * k, samples + 4 * c, 4); });
}

}  // namespace lumaro
