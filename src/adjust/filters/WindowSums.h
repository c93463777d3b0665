#pragma once
// The sums over the (2r + 1) x (2r + 1) window around every pixel, clipped to
// the rectangle, that the box blur, the quick sharpen and the speck filter
// read: the number of window positions, the number of pixels with coverage,
// the sums of blue, green and red over those pixels and the sum of coverage.
// Column sums over the window's rows move down one row at a time and the
// window moves along a row one column at a time, so the cost does not depend
// on r.
#include <cstdint>
#include <functional>
#include <vector>

#include "adjust/filters/FilterPlanes.h"

namespace lumaro {

// The sums of the windows of one row, one entry per column.
struct WindowRow {
  const int32_t* positions = nullptr;
  const int32_t* opaque = nullptr;
  const int32_t* blue = nullptr;
  const int32_t* green = nullptr;
  const int32_t* red = nullptr;
  const int32_t* coverage = nullptr;
};

// Calls rule(r, sums) for every row r of the rectangle with the window sums
// of radius radius (0 to 1,000, so that the sums fit 32 bits). The rows are shared out among workers
// threads, each with its own sums; rule must only write row r.
void ForEachWindowRow(const RowRect& rect, const RowPlane<const uint8_t>& source, int radius, int workers,
                      const std::function<void(int row, const WindowRow& sums)>& rule);

}  // namespace lumaro
