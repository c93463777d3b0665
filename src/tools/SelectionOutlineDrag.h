#pragma once
// Dragging the selection outline with a selection tool: a press on a selected
// pixel (in the mode "新选区") moves the mask instead of drawing a new shape.
// The outline stands still while it moves; Shift keeps the move horizontal,
// vertical or diagonal; the release records the move.
#include "layers/Layer.h"
#include "tools/ToolInput.h"

namespace lumaro {

class ToolContext;

class SelectionOutlineDrag {
 public:
  explicit SelectionOutlineDrag(ToolContext& context) : context_(context) {}

  // Starts a move when the press falls on a selected pixel of the active
  // document's selection; false otherwise (nothing changes).
  bool Begin(const ToolInput& input);
  bool Active() const { return mask_ != nullptr; }
  // The mask follows the pointer by whole document pixels.
  void Drag(const ToolInput& input);
  // Ends the move (release or capture loss) and records it.
  void End();

 private:
  ToolContext& context_;
  ImageDocument* document_ = nullptr;
  LayerPtr mask_;
  PixelPoint press_;
  CanvasViewGeometry view_;  // at the press
  int startX_ = 0;
  int startY_ = 0;
};

}  // namespace lumaro
