#pragma once
// The cursors of the tools: a picture for each tool that has one of its own,
// and the brush circle that is built for the brush size at the view's zoom.
#include <cstdint>
#include <vector>

namespace lumaro {

enum class ToolCursorKind {
  Arrow,
  Hand,          // hand, and the temporary hand under Space
  Move,          // move, and the temporary move under Ctrl
  Lasso,
  Crop,
  Bucket,
  Eyedropper,
  Patch,
  MagicWand,
  Text,
  Zoom,
  Pen,
  Measure,
  CloneSource,   // clone stamp and healing brush while Alt is held
  Brush,         // the generated brush circle
};

// The brush circle as two 1-bit masks, rows of 2 * ceil(size / 16) bytes,
// most significant bit first: the screen is inverted where a bit of the
// inverting mask is set and kept where a bit of the keeping mask is set.
struct BrushCursorMask {
  int size = 0;          // width and height in screen pixels, 5..200
  int bytesPerRow = 0;
  std::vector<uint8_t> keep;    // every bit 1
  std::vector<uint8_t> invert;  // the circle (and the centre cross from 40 pixels)
  int hotSpotX = 0;      // size / 2
  int hotSpotY = 0;

  bool Inverted(int x, int y) const { return (invert[y * bytesPerRow + x / 8] >> (7 - x % 8)) & 1; }
};

// trunc(diameter * zoom), at least 5 and at most 200 screen pixels.
int BrushCursorSize(int diameter, float zoom);
BrushCursorMask BuildBrushCursorMask(int size);

}  // namespace lumaro
