#pragma once
// The visible part of a layer as a preview samples it: the canvas rows and
// columns shown at the display zoom (every one at zoom 1 or more, those the
// tiles sample below it), and which sample a canvas position falls on.
#include <cstddef>
#include <vector>

#include "layers/LayerRowSource.h"
#include "pixel/CanvasRect.h"
#include "store/FileDynamicStore.h"

namespace lumaro {

// The positions in [first, last) that a zoom samples, increasing.
std::vector<int> SamplePositions(int first, int last, double zoom);
// The index of the last sample at or before position (0 when none is).
size_t SampleAt(const std::vector<int>& positions, int position);

// The canvas rows and columns a preview samples of a layer: the area, with a
// margin at zoom 1 or more, within the layer's rectangle, at the display zoom.
struct SampleGrid {
  SampleGrid() = default;
  SampleGrid(const CanvasRect& area, const CanvasRect& layer, double zoom, int margin);

  bool Empty() const { return rows.empty() || columns.empty(); }
  bool HasRow(int canvasY) const { return !rows.empty() && canvasY >= rows.front() && canvasY <= rows.back(); }
  // For the output entries [first, last) of shown (canvas columns, never
  // decreasing) calls show(k, c) with c the sample column that entry k shows.
  template <typename Show>
  void ForEachShown(const int* shown, int first, int last, Show show) const {
    size_t c = SampleAt(columns, shown[first]);
    for (int k = first; k < last; ++k) {
      while (c + 1 < columns.size() && columns[c + 1] <= shown[k]) ++c;
      show(k, c);
    }
  }

  std::vector<int> rows;     // increasing
  std::vector<int> columns;  // increasing
};

// The start of a preview's row read: clears out[0..count) (B, G, R, A per
// entry) and finds the entries [first, last) of columns (never decreasing)
// that lie in the layer on canvas row canvasY. When sampled is false (the
// preview has nothing of its own for the row) the layer's stored pixels of
// those entries are read into out. Returns whether the preview is to fill
// [first, last) itself.
bool StartPreviewRow(FileDynamicStore& store, const LayerRowSource& layer, int canvasY, const int* columns, int count,
                     bool sampled, uint8_t* out, int& first, int& last);

}  // namespace lumaro
