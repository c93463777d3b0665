#pragma once
// The contract of a change to pixels that adjustments, filters and painting
// share between their preview and their commit. An operation computes the new
// pixels of a row from the old ones; the selection weighting is applied once,
// here, for every operation: the preview applies it to the current layer's
// pixels that a tile shows, the commit to the layer's rows, and both give
// the same pixel for the same old pixel and selection value.
#include <cstdint>

#include "pixel/WorkStop.h"

namespace lumaro {

// One row handed to an operation: width 32-bit pixels B, G, R, A (coverage
// 0-100) in, as many out. mask holds one selection value (0-100) per pixel,
// or is null when every pixel is selected. output never overlaps source.
struct PixelRow {
  const uint8_t* source = nullptr;
  const uint8_t* mask = nullptr;
  uint8_t* output = nullptr;
  int width = 0;
};

class RowOperation {
 public:
  virtual ~RowOperation() = default;

  // The new pixels of row.source into row.output, the selection not yet
  // applied. Rows are computed on several threads at once and, for a
  // preview, as the pixels a tile samples: the result of a pixel may depend
  // only on that pixel. (An operation that reads neighbours prepares what it
  // needs beforehand or shows its preview through a source of its own.)
  virtual void Compute(const PixelRow& row) const = 0;

  // The row as the selection weights it: Compute, then every byte of each
  // pixel weighted by its selection value. An operation whose rule weights
  // differently overrides this.
  virtual void Apply(const PixelRow& row) const;
};

// A rectangle of rows: row r (0 = the first) of each plane lies at
// origin + r * step; a negative step walks rows stored bottom-up.
struct RowRect {
  int width = 0;
  int height = 0;
};

template <typename Byte>
struct RowPlane {
  Byte* origin = nullptr;
  int64_t step = 0;
  Byte* Row(int r) const { return origin + step * int64_t(r); }
};

// Applies the operation to every row of the rectangle, the rows shared out
// among workers threads (see ForEachRowRange); the result does not depend on
// their number. An empty mask plane (null origin) means everything is selected.
// With a stop that is asked for, the remaining rows are left as they are.
void RunRowOperation(const RowOperation& operation, RowRect rect, RowPlane<const uint8_t> source,
                     RowPlane<const uint8_t> mask, RowPlane<uint8_t> output, int workers,
                     const WorkStop* stop = nullptr);

}  // namespace lumaro
