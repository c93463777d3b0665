/*
 * Runs an operation over a rectangle row by row, with Apply blending the computed output back
 * towards the source in place wherever a mask is given.
 */
#include "pixel/RowOperation.h"

#include "pixel/RowRanges.h"
#include "pixel/SelectionWeight.h"

namespace lumaro {

void RowOperation::Apply(const PixelRow& row) const {
  Compute(row);
  if (row.mask) WeightRowBySelection(row.source, row.output, row.mask, row.width);
}

void RunRowOperation(const RowOperation& operation, RowRect rect, RowPlane<const uint8_t> source,
                     RowPlane<const uint8_t> mask, RowPlane<uint8_t> output, int workers,
                     const WorkStop* stop) {
  if (rect.width <= 0 || rect.height <= 0) return;
  ForEachRowRange(rect.height, workers, [&](int first, int last) {
    // The stop is read before each row, so a row once begun is finished.
    for (int r = first; r < last && !StopWanted(stop); ++r)
      operation.Apply(PixelRow{source.Row(r), mask.origin ? mask.Row(r) : nullptr, output.Row(r), rect.width});
  });
}

}  // namespace lumaro
