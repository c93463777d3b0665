#pragma once
// The row lists of the palettes (layers and history): rows 25 pixels high in
// a list of a fixed height. Once the rows reach beyond the list it scrolls: a
// line step moves 25 pixels, a page step 50, and dragging the thumb sets the
// offset directly; the offset stays within 0 and how far the rows reach
// beyond the list.

namespace lumaro {

constexpr int kPaletteRowHeight = 25;

enum class ListScroll { LineUp, LineDown, PageUp, PageDown, Thumb };

class PaletteListGeometry {
 public:
  // offset is clamped to 0..MaxOffset().
  PaletteListGeometry(int rows, int height, int offset);

  int Offset() const { return offset_; }
  int MaxOffset() const { return maxOffset_; }
  // The scroll bar is enabled.
  bool Scrolls() const { return maxOffset_ > 0; }
  // The offset after one scroll action (thumb: the position dragged to).
  int Scrolled(ListScroll action, int thumb) const;

 private:
  int maxOffset_;
  int offset_;
};

}  // namespace lumaro
