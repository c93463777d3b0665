/*
 * Sizes the brush circle for the zoom and draws it into a bit mask by stepping an angle around the
 * centre.
 */
#include "tools/ToolCursor.h"

#include <algorithm>
#include <cmath>

namespace lumaro {

int BrushCursorSize(int diameter, float zoom) {
  const double size = std::trunc(static_cast<double>(diameter) * static_cast<double>(zoom));
  // Clamped before the cast, so a huge product never reaches int; diameter 6 at zoom 0.5 gives 3,
  // raised to 5.
  return static_cast<int>(std::clamp(size, 5.0, 200.0));
}

BrushCursorMask BuildBrushCursorMask(int size) {
  BrushCursorMask mask;
  size = std::clamp(size, 5, 200);
  mask.size = size;
  // Rows are padded to 16 bits: size 20 takes 4 bytes.
  mask.bytesPerRow = 2 * ((size + 15) / 16);
  const size_t bytes = static_cast<size_t>(mask.bytesPerRow) * static_cast<size_t>(size);
  mask.keep.assign(bytes, 0xFF);
  mask.invert.assign(bytes, 0);
  mask.hotSpotX = size / 2;
  mask.hotSpotY = size / 2;
  const auto set = [&mask](int x, int y) {
    x = std::clamp(x, 0, mask.size - 1);
    y = std::clamp(y, 0, mask.size - 1);
    // x = 10 sets bit 0x20 of byte 1.
    mask.invert[static_cast<size_t>(y) * mask.bytesPerRow + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  };
  const double r = size / 2.0;
  const int c = (size - 1) / 2;
  // About one pixel of arc per step, roughly 2.9 degrees at size 40; size 200 takes steps four
  // times as long.
  double step = 360.0 / (6.2831852 * r);
  if (size >= 200) step *= 4;
  for (double a = 0; a < 360.0; a += step) {
    const double radians = a * 0.017453292222222222;
    set(c + static_cast<int>(std::trunc(r * std::cos(radians))), c + static_cast<int>(std::trunc(r * std::sin(radians))));
  }
  if (size >= 40) {
    for (int i = -3; i <= 3; ++i) {
      set(c + i, c);
      set(c, c + i);
    }
  }
  return mask;
}

}  // namespace lumaro
