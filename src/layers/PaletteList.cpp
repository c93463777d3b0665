#include "layers/PaletteList.h"

#include <algorithm>

namespace lumaro {

int ScrollPaletteList(int offset, ListScroll action, int thumb, int maxOffset) {
  int next = offset;
  switch (action) {
    case ListScroll::LineUp: next = offset - kPaletteRowHeight; break;
    case ListScroll::LineDown: next = offset + kPaletteRowHeight; break;
    case ListScroll::PageUp: next = offset - 2 * kPaletteRowHeight; break;
    case ListScroll::PageDown: next = offset + 2 * kPaletteRowHeight; break;
    case ListScroll::Thumb: next = thumb; break;
  }
  return std::clamp(next, 0, std::max(maxOffset, 0));
}

}  // namespace lumaro
