/*
 * Turns a row count and a list height into a scroll range and keeps the offsets inside it.
 */
#include "layers/PaletteList.h"

#include <algorithm>

namespace lumaro {

// maxOffset_ must stay declared before offset_, whose clamp uses it: 10 rows in a height of 100
// give 250 - 100 = 150, so offset 200 becomes 150.
PaletteListGeometry::PaletteListGeometry(int rows, int height, int offset)
    : maxOffset_(std::max(kPaletteRowHeight * std::max(rows, 0) - height, 0)),
      offset_(std::clamp(offset, 0, maxOffset_)) {}

int PaletteListGeometry::Scrolled(ListScroll action, int thumb) const {
  int next = offset_;
  switch (action) {
    case ListScroll::LineUp: next = offset_ - kPaletteRowHeight; break;
    case ListScroll::LineDown: next = offset_ + kPaletteRowHeight; break;
    case ListScroll::PageUp: next = offset_ - 2 * kPaletteRowHeight; break;
    case ListScroll::PageDown: next = offset_ + 2 * kPaletteRowHeight; break;
    case ListScroll::Thumb: next = thumb; break;
  }
  return std::clamp(next, 0, maxOffset_);
}

}  // namespace lumaro
