/*
 * Scrolls and zooms the active canvas view from mouse gestures, and registers these two tools with
 * the eyedropper and measure tools. A press records the starting state and grabs the mouse, moves
 * work from that state, and the release or the loss of the grab ends the gesture. The view is
 * asked for anew at each step because there may be none. Scrolling takes effect during the drag,
 * while zooming waits for the release and shows only a rectangle until then.
 */
#include "tools/ViewTools.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "tools/CanvasViewControl.h"
#include "tools/EyedropperTool.h"
#include "tools/MeasureTool.h"
#include "tools/ToolContext.h"
#include "tools/ToolRegistry.h"

namespace lumaro {
namespace {

// A drag shorter than this is a click.
constexpr int kDragStart = 4;

// The view's mode for a panel button; 0 marks a control that is none of the three, which Command
// and CommandAvailable both refuse.
int ZoomModeOf(int controlId) {
  switch (controlId) {
    case kActualPixelsButton: return 1;
    case kFitOnScreenButton: return 2;
    case kPrintSizeButton: return 3;
    default: return 0;
  }
}

}  // namespace

bool ZoomPanelTool::Command(int controlId) {
  CanvasViewControl* view = context_.ActiveView();
  const int mode = ZoomModeOf(controlId);
  if (!view || mode == 0) return false;
  view->SetZoomMode(mode);
  view->TakeFocus();
  return true;
}

bool ZoomPanelTool::CommandAvailable(int controlId) const {
  return ZoomModeOf(controlId) != 0 && context_.ActiveView() != nullptr;
}

// ---- hand -------------------------------------------------------------------------

bool HandTool::Press(const ToolInput& input) {
  press_ = input.point;
  scrollX_ = input.view.scrollX;
  scrollY_ = input.view.scrollY;
  if (CanvasViewControl* view = context_.ActiveView()) view->Capture(true);
  return true;
}

// Scrolls from the values kept at the press, not from the last move, so rounding or missed moves
// cannot add up. With scroll 40 at the press and the pointer 30 pixels further right, the view
// goes to 10.
void HandTool::Move(const ToolInput& input) {
  if (!input.Has(kInputLeftButton)) return;
  if (CanvasViewControl* view = context_.ActiveView())
    view->ScrollTo(scrollX_ - (input.point.x - press_.x), scrollY_ - (input.point.y - press_.y));
}

bool HandTool::Release(const ToolInput& input) {
  (void)input;
  // Both ways of ending a drag need the same finish: the grab given back and one redraw in full
  // quality.
  return CaptureLost();
}

bool HandTool::CaptureLost() {
  if (CanvasViewControl* view = context_.ActiveView()) {
    view->Capture(false);
    view->RedrawFullQuality();
  }
  return false;
}

// ---- zoom -------------------------------------------------------------------------

bool ZoomTool::Press(const ToolInput& input) {
  press_ = pointer_ = input.point;
  dragging_ = false;
  if (CanvasViewControl* view = context_.ActiveView()) view->Capture(true);
  return true;
}

void ZoomTool::Move(const ToolInput& input) {
  pointer_ = input.point;
  const double dx = pointer_.x - press_.x;
  const double dy = pointer_.y - press_.y;
  // Once set, dragging stays on even if the pointer comes back near the press. The distance is cut
  // to a whole number: an offset of (3, 3) gives 4.24, so 4 and a drag, while (3, 2) gives 3.6, so
  // 3 and still a click.
  if (!dragging_ && static_cast<int>(std::sqrt(dx * dx + dy * dy)) >= kDragStart) dragging_ = true;
  if (dragging_)
    if (CanvasViewControl* view = context_.ActiveView()) view->Redraw();
}

// The rectangle between press and pointer, whichever way the drag went. The added 1 takes in the
// last pixel and keeps the size above zero for the division in Release: from (50, 40) to (30, 70)
// it is 30, 40, 51, 71.
CanvasRect ZoomTool::Band() const {
  return {std::min(press_.x, pointer_.x), std::min(press_.y, pointer_.y), std::max(press_.x, pointer_.x) + 1,
          std::max(press_.y, pointer_.y) + 1};
}

bool ZoomTool::Release(const ToolInput& input) {
  pointer_ = input.point;
  CanvasViewControl* view = context_.ActiveView();
  if (!view) return false;
  view->Capture(false);
  const CanvasRect band = Band();
  if (dragging_ && !zoomOut_) {
    // The dragged rectangle fills the view.
    const CanvasViewGeometry geometry = view->Geometry();
    // The smaller ratio lets the whole rectangle fit. A view of 800 by 600 and a rectangle of 200
    // by 100 give 4 and 6, so the present zoom is multiplied by 4.
    const float zoom = std::min(geometry.clientWidth / float(band.Width()), geometry.clientHeight / float(band.Height()));
    const PixelPoint centre{(band.left + band.right) / 2, (band.top + band.bottom) / 2};
    double documentX = 0, documentY = 0;
    geometry.ClientToDocument(centre, documentX, documentY);
    view->ZoomAt(geometry.zoom * zoom, documentX, documentY, {geometry.clientWidth / 2, geometry.clientHeight / 2});
  } else {
    // Zooming out has no rectangle to fill, so a drag then counts as a click at the rectangle's
    // centre.
    const PixelPoint at = dragging_ ? PixelPoint{(band.left + band.right) / 2, (band.top + band.bottom) / 2} : press_;
    for (int step = 0; step < kStepsPerClick; ++step) view->ZoomStepAt(at, !zoomOut_);
  }
  dragging_ = false;
  view->Redraw();
  return false;
}

bool ZoomTool::CaptureLost() {
  dragging_ = false;
  if (CanvasViewControl* view = context_.ActiveView()) view->Redraw();
  return false;
}

void ZoomTool::DrawOverlay(OverlayPainter& painter, const CanvasViewGeometry& view) {
  (void)view;
  if (!dragging_) return;
  painter.SetPen(OverlayPen{OverlayInk::Invert, 0, 1, true});
  painter.Rectangle(Band());
}

void RegisterViewTools(ToolContext& context, ToolRegistry& registry) {
  registry.Register(kHandTool, std::make_unique<HandTool>(context));
  registry.Register(kZoomTool, std::make_unique<ZoomTool>(context));
  registry.Register(kEyedropperTool, std::make_unique<EyedropperTool>(context));
  registry.Register(kMeasureTool, std::make_unique<MeasureTool>(context));
}

}  // namespace lumaro
