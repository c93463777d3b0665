/*
 * Keeps one line in document pixels and lets it be drawn, grabbed again and read out. Press
 * decides what the gesture drags and saves the state it starts from, Move changes the ends
 * accordingly, and Release makes the line lasting. The line is displayed while either exists_ or
 * drawing_ is set, and only over the document in owner_. Size and resolution are copied from that
 * document, so readouts need no access to it.
 */
#include "tools/MeasureTool.h"

#include <cmath>

#include "document/ImageDocument.h"
#include "tools/CanvasViewControl.h"
#include "tools/MeasureReadouts.h"
#include "tools/ShiftConstraint.h"
#include "tools/ToolFrame.h"
#include "tools/ToolContext.h"

namespace lumaro {
namespace {

int Distance(PixelPoint a, PixelPoint b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  // The fraction is cut off, so a limit of 6 reaches to just under 7 pixels: an offset of (4,5)
  // gives 6 and hits, (5,5) gives 7 and misses.
  return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

// From the point to the infinite line through a and b (to a's vertical when
// the line is vertical).
double DistanceToLine(PixelPoint point, PixelPoint a, PixelPoint b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  // This also catches a line whose ends coincide, so the division below cannot meet a zero length.
  if (dx == 0) return std::fabs(double(point.x - a.x));
  return std::fabs(dy * (point.x - a.x) - dx * (point.y - a.y)) / std::sqrt(dx * dx + dy * dy);
}

PixelPoint Offset(PixelPoint point, int dx, int dy) { return {point.x + dx, point.y + dy}; }

}  // namespace

bool MeasureTool::Press(const ToolInput& input) {
  ImageDocument* document = input.view.document;
  pressClient_ = input.point;
  pressImage_ = input.ImagePoint();
  drag_ = Drag::NewLine;
  drawing_ = false;
  if (exists_ && owner_ == document) {
    // Hits are tested in client pixels, so the grab distance stays the same at every zoom. The
    // ends come before the body, because a point near an end is also near the line.
    const PixelPoint start = input.view.ImageToClient(start_);
    const PixelPoint end = input.view.ImageToClient(end_);
    if (Distance(input.point, start) <= 6)
      drag_ = Drag::Start;
    else if (Distance(input.point, end) <= 6)
      drag_ = Drag::End;
    else if (DistanceToLine(input.point, start, end) < 7)
      drag_ = Drag::WholeLine;
    // A grabbed line counts as drawn at once, so moving it has no starting threshold.
    drawing_ = drag_ != Drag::NewLine;
  }
  startAtPress_ = start_;
  endAtPress_ = end_;
  if (document && drag_ == Drag::NewLine) {
    owner_ = document;
    ownerResolution_ = document->Resolution();
    ownerWidth_ = document->Width();
    ownerHeight_ = document->Height();
  }
  if (CanvasViewControl* view = context_.ActiveView()) view->Capture(true);
  return true;
}

void MeasureTool::Move(const ToolInput& input) {
  PixelPoint image = input.ImagePoint();
  const bool shift = input.Has(kInputShift);
  switch (drag_) {
    case Drag::NewLine:
      if (!drawing_) {
        // Until the pointer has moved 4 pixels the old ends stay untouched, so a plain click does
        // not replace them.
        if (Distance(input.point, pressClient_) < 4) return;
        drawing_ = true;
        // drawing_ now keeps the new line visible; exists_ returns at the release.
        exists_ = false;
        start_ = pressImage_;
      }
      end_ = shift ? ConstrainToAngle(start_, image) : image;
      break;
    case Drag::End:
      end_ = shift ? ConstrainToAngle(start_, image) : image;
      break;
    case Drag::Start:
      start_ = shift ? ConstrainToAngle(end_, image) : image;
      break;
    case Drag::WholeLine: {
      if (shift) image = ConstrainToAngle(pressImage_, image);
      // The shift is measured from the press and added to the saved ends, not to the current ones,
      // so repeated moves do not add up. From (100,100) to (110,95) both ends move by (10,-5).
      const int dx = image.x - pressImage_.x;
      const int dy = image.y - pressImage_.y;
      start_ = Offset(startAtPress_, dx, dy);
      end_ = Offset(endAtPress_, dx, dy);
      break;
    }
  }
  ShowReadouts();
  if (CanvasViewControl* view = context_.ActiveView()) view->Redraw();
}

bool MeasureTool::Release(const ToolInput& input) {
  (void)input;
  // A click that never became a line leaves exists_ as it was.
  if (drawing_) exists_ = true;
  drawing_ = false;
  if (CanvasViewControl* view = context_.ActiveView()) view->Capture(false);
  return false;
}

void MeasureTool::ApplyOptions(const ToolOptions& options) {
  unit_ = options.measureUnit;
  if (exists_ || drawing_) ShowReadouts();
}

bool MeasureTool::Command(int controlId) {
  if (controlId != kMeasureClearButton) return false;
  const bool ownsActive = owner_ != nullptr && owner_ == context_.ActiveDocument();
  Clear();
  if (ownsActive)
    if (CanvasViewControl* view = context_.ActiveView()) view->TakeFocus();
  return true;
}

void MeasureTool::Clear() {
  // Both flags must be read before they are reset, as they tell whether a line has to be wiped
  // from the view.
  const bool shown = exists_ || drawing_;
  const bool ownsActive = owner_ != nullptr && owner_ == context_.ActiveDocument();
  exists_ = false;
  drawing_ = false;
  context_.ShowMeasureReadouts(EmptyMeasureReadouts());
  if (shown && ownsActive)
    if (CanvasViewControl* view = context_.ActiveView()) view->Redraw();
}

void MeasureTool::DocumentClosing(ImageDocument* document) {
  if (document != owner_) return;
  exists_ = false;
  drawing_ = false;
  // The pointer is dropped with the document, so later comparisons cannot match a stale address.
  owner_ = nullptr;
}

QStringList MeasureTool::Readouts() const {
  if (!exists_ && !drawing_) return EmptyMeasureReadouts();
  const bool inside = start_.x >= 0 && start_.y >= 0 && start_.x < ownerWidth_ && start_.y < ownerHeight_;
  return MeasureReadouts(start_, end_, ownerResolution_, unit_, inside);
}

void MeasureTool::ShowReadouts() const { context_.ShowMeasureReadouts(Readouts()); }

void MeasureTool::DrawOverlay(OverlayPainter& painter, const CanvasViewGeometry& view) {
  if ((!exists_ && !drawing_) || view.document != owner_) return;
  const PixelPoint start = view.ImageToClient(start_);
  const PixelPoint end = view.ImageToClient(end_);
  painter.SetPen(OverlayPen{OverlayInk::Invert, 0, 1, false});
  painter.Line(start, end);
  // Lines leave out their last point, so -5 to +6 covers 11 pixels centred on the start.
  painter.Line({start.x - 5, start.y}, {start.x + 6, start.y});
  painter.Line({start.x, start.y - 5}, {start.x, start.y + 6});
}

}  // namespace lumaro
