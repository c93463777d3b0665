/*
 * Moves the selection mask with the pointer. The press stores the mask, its corner and the view
 * geometry, each move places the mask relative to that corner, and the release records a single
 * step. A set mask_ is what marks the drag as running, so Drag and End do nothing without a
 * successful Begin.
 */
#include "tools/SelectionOutlineDrag.h"

#include "selection/SelectionMask.h"
#include "selection/SetSelection.h"
#include "tools/CanvasViewControl.h"
#include "tools/SelectionPlacement.h"
#include "tools/ShiftConstraint.h"
#include "tools/ToolContext.h"

namespace lumaro {

bool SelectionOutlineDrag::Begin(const ToolInput& input) {
  ImageDocument* document = context_.ActiveDocument();
  if (!document) return false;
  const LayerPtr mask = CurrentSelection(*document);
  if (!mask) return false;
  const PixelPoint at = input.ImagePoint();
  // The rectangle test comes first, so At is asked only about points inside the mask.
  if (!MaskRect(*mask).Contains(at.x, at.y) || MaskPixels(*mask).At(at.x, at.y) == 0) return false;
  document_ = document;
  mask_ = mask;
  press_ = input.point;
  view_ = input.view;
  startX_ = mask->x;
  startY_ = mask->y;
  context_.SetOutlineAnimated(false);
  if (CanvasViewControl* view = context_.ActiveView()) view->Capture(true);
  return true;
}

void SelectionOutlineDrag::Drag(const ToolInput& input) {
  if (!mask_) return;
  const PixelPoint point = input.Has(kInputShift) ? ConstrainToAngle(press_, input.point) : input.point;
  const PixelPoint by = view_.ClientDistanceToImage({point.x - press_.x, point.y - press_.y});
  // Start corner plus whole drag distance, so rounding cannot build up over many moves: start 10
  // and distance 7 give 17.
  PlaceSelection(*document_, *mask_, int64_t(startX_) + by.x, int64_t(startY_) + by.y);
  if (CanvasViewControl* view = context_.ActiveView()) view->Redraw();
}

void SelectionOutlineDrag::End() {
  if (!mask_) return;
  const LayerPtr mask = std::move(mask_);
  // Emptied before Capture(false) below, so a capture loss reported from that call finds the drag
  // already over.
  mask_ = nullptr;
  RecordSelectionMove(*document_, mask, startX_, startY_);
  document_ = nullptr;
  context_.SetOutlineAnimated(true);
  if (CanvasViewControl* view = context_.ActiveView()) {
    view->Capture(false);
    view->Redraw();
  }
}

}  // namespace lumaro
