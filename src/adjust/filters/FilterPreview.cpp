#include "adjust/filters/FilterPreview.h"

#include <algorithm>
#include <cstring>

#include "adjust/SampledArea.h"
#include "store/StoreView.h"

namespace lumaro {

FilterPreview::FilterPreview(FileDynamicStore& store, const LayerRowSource& layer, std::optional<LayerRowSource> mask,
                             const CanvasRect& area, double zoom, int margin)
    : store_(store), layer_(layer), mask_(std::move(mask)), zoom_(zoom > 0 ? zoom : 1.0) {
  if (zoom_ < 1.0) margin = 0;
  const int64_t left = std::max<int64_t>(int64_t(area.left) - margin, layer_.Left());
  const int64_t right = std::min<int64_t>(int64_t(area.right) + margin, layer_.Right());
  const int64_t top = std::max<int64_t>(int64_t(area.top) - margin, layer_.y);
  const int64_t bottom = std::min<int64_t>(int64_t(area.bottom) + margin, int64_t(layer_.y) + layer_.height);
  columns_ = SamplePositions(int(left), int(std::max(left, right)), zoom_);
  rows_ = SamplePositions(int(top), int(std::max(top, bottom)), zoom_);
  const size_t width = columns_.size();
  pixels_.resize(width * rows_.size() * 4);
  if (mask_) values_.assign(width * rows_.size(), 0);
  for (size_t r = 0; r < rows_.size(); ++r) {
    const StoreView row = layer_.MapRow(store_, rows_[r]);
    layer_.ReadPixels(row.data(), columns_.data(), int(width), pixels_.data() + r * width * 4);
    if (mask_) {
      const StoreView maskRow = mask_->MapRow(store_, rows_[r]);
      mask_->ReadValues(maskRow.data(), columns_.data(), int(width), values_.data() + r * width);
    }
  }
}

FilterPlanes FilterPreview::Planes(const std::vector<uint8_t>& from, std::vector<uint8_t>& to) const {
  // The layer stores its bottom row first: so do the planes.
  const int64_t step = 4 * int64_t(columns_.size());
  const int64_t last = int64_t(rows_.size()) - 1;
  return {Rect(), {from.data() + step * last, -step}, {to.data() + step * last, -step}};
}

void FilterPreview::Update(const FilterKernel& kernel, const SelectionRule& rule) {
  if (rows_.empty() || columns_.empty()) return;
  result_.resize(pixels_.size());
  const FilterPlanes planes = Planes(pixels_, result_);
  RowPlane<const uint8_t> mask;
  if (mask_) {
    const int64_t step = int64_t(columns_.size());
    mask = {values_.data() + step * (int64_t(rows_.size()) - 1), -step};
  }
  kernel(planes, mask);
  if (rule) WeightFilteredRows(planes, mask, rule);
}

void FilterPreview::ReadRow(int canvasY, const int* columns, int count, uint8_t* out) {
  if (count <= 0) return;
  std::memset(out, 0, size_t(count) * 4);
  if (layer_.StoredRow(canvasY) < 0) return;
  int first = 0, last = 0;
  layer_.Inside(columns, count, first, last);
  if (last <= first) return;
  if (result_.empty() || canvasY < rows_.front() || canvasY > rows_.back()) {
    // Outside the sample (or before the first update): the stored pixels.
    const StoreView row = layer_.MapRow(store_, canvasY);
    layer_.ReadPixels(row.data(), columns + first, last - first, out + 4 * first);
    return;
  }
  const uint8_t* samples = result_.data() + SampleAt(rows_, canvasY) * columns_.size() * 4;
  size_t c = SampleAt(columns_, columns[first]);
  for (int k = first; k < last; ++k) {
    while (c + 1 < columns_.size() && columns_[c + 1] <= columns[k]) ++c;
    std::memcpy(out + 4 * k, samples + 4 * c, 4);
  }
}

}  // namespace lumaro
