/*
 * Follows a drag with two corners in client pixels and turns them into a rectangular or elliptical
 * selection. Press keeps the view geometry and sets both corners to the press point, Drag works
 * them out afresh from the press and the pointer, and Finish converts them to document pixels and
 * gives Combine a source of spans.
 */
#include "tools/MarqueeTool.h"

#include <algorithm>
#include <cstdlib>

#include "document/ImageDocument.h"
#include "pixel/CoordinateLimit.h"

namespace lumaro {
namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

// The box from the centre with the shorter half side on both axes, each
// corner keeping its side of the centre.
void MakeSquare(PixelPoint centre, PixelPoint& first, PixelPoint& second) {
  // Clamping may have shortened one side of the mirrored box. With the centre at (10,10), a first
  // corner clamped to (0,0) and the second at (30,30), the side is 10 and the box becomes (0,0) to
  // (20,20).
  const int side = std::min({std::abs(first.x - centre.x), std::abs(first.y - centre.y),
                             std::abs(second.x - centre.x), std::abs(second.y - centre.y)});
  first = {centre.x + Sign(first.x - centre.x) * side, centre.y + Sign(first.y - centre.y) * side};
  second = {centre.x + Sign(second.x - centre.x) * side, centre.y + Sign(second.y - centre.y) * side};
}

CanvasRect Ordered(PixelPoint a, PixelPoint b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

bool MarqueeTool::Press(const ToolInput& input) {
  if (BeginOutlineDrag(input)) return true;
  view_ = input.view;
  press_ = first_ = second_ = input.point;
  BeginDrawing();
  return true;
}

void MarqueeTool::Drag(const ToolInput& input) {
  if (!pressed_ || !input.Has(kInputLeftButton)) return;
  // The threshold counts only until the drag has started; after that the box may shrink below it
  // again.
  if (!started_ && PointDistance(input.point, press_) < kSelectionDragStart) return;
  started_ = true;
  const bool rectangle = shape_ == Shape::Rectangle;
  const CanvasRect area = DisplayedImageArea(view_);
  PixelPoint a = press_;
  PixelPoint c = input.point;
  if (rectangle) {
    a = ClampToArea(a, area);
    c = ClampToArea(c, area);
  }
  if (input.Has(kInputShift)) {
    // The shorter extent wins, so the corner cannot leave the clamped area: from (10,10) to
    // (50,30) the side is 20 and the corner moves to (30,30).
    const int side = std::min(std::abs(c.x - a.x), std::abs(c.y - a.y));
    c = {a.x + Sign(c.x - a.x) * side, a.y + Sign(c.y - a.y) * side};
  }
  PixelPoint first = a;
  if (input.Has(kInputAlt)) {
    // With Alt the press is the centre and the first corner mirrors the pointer through it.
    // Doubling in 64 bits cannot overflow before the result is clamped.
    first = {ClampCoordinate(2 * int64_t(a.x) - c.x), ClampCoordinate(2 * int64_t(a.y) - c.y)};
    if (rectangle) {
      first = ClampToArea(first, area);
      if (input.Has(kInputShift)) MakeSquare(a, first, c);
    }
  }
  first_ = first;
  second_ = c;
  Redraw();
}

void MarqueeTool::Finish() {
  if (!EndDrawing()) return;
  ImageDocument* document = view_.document;
  if (!document) return;
  const CanvasRect box = Ordered(view_.ClientToImage(first_), view_.ClientToImage(second_));
  const CanvasRect whole{0, 0, document->Width(), document->Height()};
  // Only the target is cut to the picture; the spans still come from the whole box, so an ellipse
  // reaching over an edge keeps its curve.
  const CanvasRect target{std::max(box.left, whole.left), std::max(box.top, whole.top),
                          std::min(box.right, whole.right), std::min(box.bottom, whole.bottom)};
  if (target.IsEmpty()) return;
  if (shape_ == Shape::Rectangle)
    Combine(target, [box](const CanvasRect& clip, const SpanSink& span) { ForEachRectangleSpan(box, clip, span); },
            QStringLiteral("矩形选区"));
  else
    Combine(target, [box](const CanvasRect& clip, const SpanSink& span) { ForEachEllipseSpan(box, clip, span); },
            QStringLiteral("椭圆形选区"));
}

CanvasRect MarqueeTool::Band() const { return Ordered(first_, second_); }

void MarqueeTool::DrawOverlay(OverlayPainter& painter, const CanvasViewGeometry& view) {
  if (!started_ || view.document != view_.document) return;
  painter.SetPen(OverlayPen{OverlayInk::Invert, 0, 1, false});
  if (shape_ == Shape::Rectangle)
    painter.Rectangle(Band());
  else
    painter.Ellipse(Band());
}

}  // namespace lumaro
