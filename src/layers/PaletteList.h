#pragma once
// The scrolling of the palettes' row lists (layers and history): rows are 25
// pixels high, a line step moves 25 pixels, a page step 50, and dragging the
// thumb sets the offset directly; the offset stays within 0..maxOffset.

namespace lumaro {

constexpr int kPaletteRowHeight = 25;

enum class ListScroll { LineUp, LineDown, PageUp, PageDown, Thumb };

// The offset after one scroll action (thumb: the position dragged to).
int ScrollPaletteList(int offset, ListScroll action, int thumb, int maxOffset);

}  // namespace lumaro
