/*
 * Runs a filter kernel from one stored layer into another and settles the result under an optional
 * mask. The checks on bit depth, containment and distinct blocks come first, so a mismatch returns
 * 0 before the target is mapped. The old pixels and the selection values are then laid out over
 * the target's rectangle, and the kernel gets both as planes in stored row order. The rule runs
 * last because it needs the old pixel and the kernel's output side by side.
 */
#include "adjust/filters/FilterCommit.h"

#include <algorithm>
#include <cstring>

#include "layers/Layer.h"
#include "layers/LayerRowSource.h"
#include "pixel/SelectionWeight.h"
#include "platform/LargeBuffer.h"
#include "platform/SystemCalls.h"
#include "store/StoreView.h"

namespace lumaro {

// Coverage in byte 3 moves exactly like the colours; unlike WeightCoveragePixel, there is no
// special case for a pixel without coverage.
void WeightAllBytes(const uint8_t* old, uint8_t* out, int m) {
  for (int c = 0; c < 4; ++c) out[c] = uint8_t(WeightBySelection(old[c], out[c], m));
}

int ApplyFilterToLayer(FileDynamicStore& store, const Layer& source, Layer& target, const Layer* mask,
                       const FilterKernel& kernel, const SelectionRule& rule, const WorkStop* stop) {
  const std::optional<LayerRowSource> from = LayerRowSource::Of(store, source);
  const std::optional<LayerRowSource> to = LayerRowSource::Of(store, target);
  // The two layers must not share a block: the kernel reads neighbours of pixels whose rows it has
  // already written, so it would pick up new values.
  if (!from || !to || from->bitCount != 32 || to->bitCount != 32 || source.Block() == target.Block()) return 0;
  if (from->Left() < to->Left() || from->Right() > to->Right() || from->y < to->y ||
      int64_t(from->y) + from->height > int64_t(to->y) + to->height)
    return 0;
  std::optional<LayerRowSource> selection;
  if (mask) {
    selection = LayerRowSource::Of(store, *mask);
    if (!selection || selection->bitCount != 8) return 0;
  }
  const int width = to->width;
  const int height = to->height;
  StoreView in = from->MapRows(store);
  StoreView out = to->MapRows(store);
  if (!in || !out) return 0;
  // Every byte of the target is written.
  PrepareForWriting(out.data(), size_t(out.size()));

  // The old pixels over the target's rectangle: the source's own rows when
  // the rectangles agree, else a copy with nothing around the source.
  const bool sameRect = from->width == width && from->height == height;
  // Declared out here because old points into it until the rule has run.
  LargeBuffer grown;
  RowPlane<const uint8_t> old{in.data(), int64_t(from->stride)};
  if (!sameRect) {
    grown = LargeBuffer(size_t(width) * size_t(height) * 4);
    if (!grown) return 0;
    // With the source's left edge at 10 and the target's at 7, column is 3, so each copied row
    // starts 12 bytes into the target's row.
    const int64_t column = from->Left() - to->Left();
    // The target's stored row that holds the source's bottom row.
    const int64_t row = StoredRowOf(to->y, to->height, from->CanvasRow(0));
    for (int r = 0; r < from->height; ++r)
      std::memcpy(grown.data() + 4 * ((row + r) * width + column), in.data() + from->stride * uint64_t(r),
                  size_t(from->width) * 4);
    old = {grown.data(), 4 * int64_t(width)};
  }

  // The selection value of every target pixel, 0 outside the mask.
  LargeBuffer values;
  RowPlane<const uint8_t> maskPlane;
  if (selection) {
    StoreView maskRows = selection->MapRows(store);
    values = LargeBuffer(size_t(width) * size_t(height));
    if (!maskRows || !values) return 0;
    int64_t first = 0, last = 0;
    selection->Columns(to->Left(), to->Right(), first, last);
    for (int r = 0; r < height && first < last; ++r) {
      const int64_t maskRow = selection->StoredRow(to->CanvasRow(r));
      // A target row that the mask doesn't reach is skipped and keeps value 0.
      if (maskRow < 0) continue;
      std::memcpy(values.data() + int64_t(r) * width + (first - to->Left()),
                  maskRows.data() + selection->stride * uint64_t(maskRow) + (first - selection->Left()),
                  size_t(last - first));
    }
    maskPlane = {values.data(), int64_t(width)};
  }

  const FilterPlanes planes{{width, height}, old, {out.data(), int64_t(to->stride)}};
  if (StopWanted(stop)) return 0;
  kernel(planes, maskPlane);
  if (StopWanted(stop)) return 0;
  if (rule) WeightFilteredRows(planes, maskPlane, rule);
  return 1;
}

}  // namespace lumaro
