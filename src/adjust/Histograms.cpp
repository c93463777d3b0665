/*
 * Counts a layer's colour values per level, reading whole rows but, on large layers, only every
 * step-th one.
 */
#include "adjust/Histograms.h"

#include "layers/LayerRowSource.h"
#include "store/StoreView.h"

namespace lumaro {

// Width decides first: 1300 by 300 gives 2, 300 by 2000 gives 3.
int HistogramRowStep(int width, int height) {
  if (width > 512) return width / 512;
  if (height > 512) return height / 512;
  return 1;
}

LayerHistograms CountHistograms(FileDynamicStore& store, const Layer& layer) {
  LayerHistograms h;
  const std::optional<LayerRowSource> rows = LayerRowSource::Of(store, layer);
  if (!rows || rows->bitCount != 32) return h;
  const int step = HistogramRowStep(rows->width, rows->height);
  for (int y = 0; y < rows->height; y += step) {
    const StoreView row(store, rows->rowsOffset + rows->stride * uint64_t(y), uint64_t(rows->width) * 4);
    // A row that cannot be read is left out of the counts.
    if (!row) continue;
    const uint8_t* p = row.data();
    for (int x = 0; x < rows->width; ++x, p += 4) {
      ++h.blue[p[0]];
      ++h.green[p[1]];
      ++h.red[p[2]];
    }
  }
  for (size_t v = 0; v < 256; ++v) h.sum[v] = h.red[v] + h.green[v] + h.blue[v];
  return h;
}

}  // namespace lumaro
