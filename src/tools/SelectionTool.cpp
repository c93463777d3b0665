/*
 * Routes the events of a selection tool either to the drag of the outline or to the tool's own
 * gesture, depending on whether outline_ is active. A drawn shape starts with BeginDrawing, counts
 * as a drag once the derived tool sets started_, and ends in EndDrawing, which treats anything
 * else as a click. Combine then merges the shape into the selection.
 */
#include "tools/SelectionTool.h"

#include <algorithm>
#include <cmath>

#include "selection/SetSelection.h"
#include "tools/CanvasViewControl.h"
#include "tools/ToolContext.h"

namespace lumaro {

CanvasRect DisplayedImageArea(const CanvasViewGeometry& view) {
  // A view without a document counts as 0 by 0, so both corners map to the same point.
  const int width = view.document ? view.document->Width() : 0;
  const int height = view.document ? view.document->Height() : 0;
  const PixelPoint topLeft = view.ImageToClient({0, 0});
  const PixelPoint bottomRight = view.ImageToClient({width, height});
  return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

PixelPoint ClampToArea(PixelPoint point, const CanvasRect& area) {
  // std::clamp needs its upper bound no lower than its lower one, which std::max ensures: left 50
  // and right 40 give x = 50.
  return {std::clamp(point.x, area.left, std::max(area.left, area.right)),
          std::clamp(point.y, area.top, std::max(area.top, area.bottom))};
}

int PointDistance(PixelPoint a, PixelPoint b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  // (0, 0) to (3, 2) is about 3.6 and gives 3, still below kSelectionDragStart.
  return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

void SelectionTool::Move(const ToolInput& input) {
  if (outline_.Active())
    outline_.Drag(input);
  else
    Drag(input);
}

bool SelectionTool::Release(const ToolInput& input) {
  (void)input;
  return CaptureLost();
}

bool SelectionTool::CaptureLost() {
  if (outline_.Active())
    outline_.End();
  else
    Finish();
  return false;
}

bool SelectionTool::ActiveDocumentChanged(ImageDocument* document, bool busy) {
  (void)document;
  if (!busy) return false;
  // An outline move is ended and recorded in the document stored at the press, whereas a tool's
  // own gesture goes to Abandon, not Finish.
  if (outline_.Active())
    outline_.End();
  else
    Abandon();
  return false;
}

bool SelectionTool::BeginOutlineDrag(const ToolInput& input) {
  return mode_ == SelectionMode::New && outline_.Begin(input);
}

bool SelectionTool::Combine(const CanvasRect& target, const CoverageSpans& coverage, const QString& name,
                            bool alwaysInstall) {
  ImageDocument* document = context_.ActiveDocument();
  if (!document) return false;
  // The cast relies on both enums numbering their modes alike, which SelectionTools.cpp checks at
  // compile time.
  const bool changed = CombineSelection(*document, target, coverage, static_cast<CombineMode>(mode_), name,
                                        alwaysInstall);
  Redraw();
  return changed;
}

void SelectionTool::BeginDrawing() {
  pressed_ = true;
  started_ = false;
  Capture(true);
}

bool SelectionTool::EndDrawing() {
  // Idle before the grab goes: letting it go may report a capture loss.
  if (!pressed_) return false;
  pressed_ = false;
  const bool started = started_;
  started_ = false;
  Capture(false);
  if (!started) {
    Click();
    return false;
  }
  Redraw();
  return true;
}

void SelectionTool::Click() {
  ImageDocument* document = context_.ActiveDocument();
  // In the add, subtract and intersect modes a click without a drag leaves the selection as it is.
  if (document && mode_ == SelectionMode::New && CurrentSelection(*document))
    SetSelection(*document, nullptr, kRemovedSelection);
  Redraw();
}

void SelectionTool::Redraw() {
  if (CanvasViewControl* view = context_.ActiveView()) view->Redraw();
}

void SelectionTool::Capture(bool on) {
  if (CanvasViewControl* view = context_.ActiveView()) view->Capture(on);
}

}  // namespace lumaro
