/*
 * Chooses which canvas rows and columns a preview samples and prepares its output rows. A grid is
 * clipped to the layer once; later row reads find their samples in it by position and fill only
 * the entries that lie inside the layer.
 */
#include "adjust/SampledArea.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace lumaro {

std::vector<int> SamplePositions(int first, int last, double zoom) {
  std::vector<int> positions;
  if (last <= first) return positions;
  if (zoom >= 1.0) {
    for (int p = first; p < last; ++p) positions.push_back(p);
    return positions;
  }
  // Samples are counted from canvas position 0, not from first, so different areas share the same
  // positions. For 5 to 20 at zoom 0.25, i starts at 2 and gives 8, 12 and 16; 20 ends the loop.
  // zoom must be above 0.
  for (int64_t i = int64_t(std::ceil(first * zoom));; ++i) {
    const int p = int(double(i) / zoom);
    if (p >= last) break;
    if (p >= first && (positions.empty() || p > positions.back())) positions.push_back(p);
  }
  return positions;
}

size_t SampleAt(const std::vector<int>& positions, int position) {
  const auto it = std::upper_bound(positions.begin(), positions.end(), position);
  return it == positions.begin() ? 0 : size_t(it - positions.begin() - 1);
}

SampleGrid::SampleGrid(const CanvasRect& area, const CanvasRect& layer, double zoom, int margin) {
  if (zoom < 1.0) margin = 0;
  const int64_t left = std::max<int64_t>(int64_t(area.left) - margin, layer.left);
  const int64_t right = std::min<int64_t>(int64_t(area.right) + margin, layer.right);
  const int64_t top = std::max<int64_t>(int64_t(area.top) - margin, layer.top);
  const int64_t bottom = std::min<int64_t>(int64_t(area.bottom) + margin, layer.bottom);
  // An area beside the layer can leave left above right; the max turns that into an empty range.
  columns = SamplePositions(int(left), int(std::max(left, right)), zoom);
  rows = SamplePositions(int(top), int(std::max(top, bottom)), zoom);
}

bool StartPreviewRow(FileDynamicStore& store, const LayerRowSource& layer, int canvasY, const int* columns, int count,
                     bool sampled, uint8_t* out, int& first, int& last) {
  first = last = 0;
  if (count <= 0) return false;
  std::memset(out, 0, size_t(count) * 4);
  if (layer.StoredRow(canvasY) < 0) return false;
  layer.Inside(columns, count, first, last);
  if (last <= first) return false;
  if (sampled) return true;
  const StoreView row = layer.MapRow(store, canvasY);
  layer.ReadPixels(row.data(), columns + first, last - first, out + 4 * first);
  return false;
}

}  // namespace lumaro
