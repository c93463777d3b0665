#pragma once
// The input that a canvas view hands to the tools: plain values, no window.
#include "tools/CanvasViewGeometry.h"

namespace lumaro {

// The button and modifier flags of a pointer event.
enum InputFlag : int {
  kInputLeftButton = 1,
  kInputRightButton = 2,
  kInputShift = 4,
  kInputCtrl = 8,
  kInputMiddleButton = 16,
  kInputSpace = 32,  // the space bar is held
  kInputAlt = 64,
};

// A press, move, release, double-click or drag event.
struct ToolInput {
  int flags = 0;     // InputFlag bits
  PixelPoint point;  // client pixels
  CanvasViewGeometry view;

  PixelPoint ImagePoint() const { return view.ClientToImage(point); }
  bool Has(InputFlag flag) const { return (flags & flag) != 0; }
};

// A key going down or up, or a character typed. Keys are the toolkit's key
// codes (Qt::Key); characters their Unicode value (Esc is 27).
struct ToolKey {
  int key = 0;     // the view's key code, or the character
  int repeat = 0;  // 1 when the key repeats
  int flags = 0;   // bits 16-23 the scan code, bit 30 set when the key repeats
  CanvasViewGeometry view;
  int held = 0;    // InputFlag bits of the modifiers and the space bar held with it
  bool Holds(InputFlag flag) const { return (held & flag) != 0; }
};

}  // namespace lumaro
