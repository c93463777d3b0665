/*
 * Collects polygon corners over several clicks and turns them into a selection. Press starts an
 * empty polygon and grabs the mouse, each Release adds a corner or closes the shape, and Move only
 * updates the loose end of the rubber band. Corners stay in client pixels until Close converts
 * them with the geometry kept at the first press. active_ marks the gesture as running, and the
 * handlers that could end it test it first.
 */
#include "tools/PolygonLassoTool.h"

#include <algorithm>

#include "document/ImageDocument.h"

namespace lumaro {

bool PolygonLassoTool::Press(const ToolInput& input) {
  view_ = input.view;
  corners_.Clear();
  pointer_ = input.point;
  active_ = true;
  Capture(true);
  return true;
}

void PolygonLassoTool::Move(const ToolInput& input) {
  if (!active_) return;
  pointer_ = input.point;
  if (!corners_.Empty()) Redraw();
}

bool PolygonLassoTool::Release(const ToolInput& input) {
  if (!active_) return false;
  const PixelPoint at = input.point;
  if (!corners_.Empty()) {
    const ShapePoint& first = corners_.Front();
    // With the first corner at x = 100, releases from 96 to 103 close the polygon. The first
    // release finds no corners and so always adds one.
    if (at.x >= first.x - kCloseDistance && at.x < first.x + kCloseDistance && at.y >= first.y - kCloseDistance &&
        at.y < first.y + kCloseDistance)
      return Close();
  }
  corners_.Append({at.x, at.y});
  pointer_ = at;
  Redraw();
  return true;
}

bool PolygonLassoTool::DoubleClick(const ToolInput& input) {
  (void)input;
  return active_ && Close();
}

bool PolygonLassoTool::Escape() {
  Abandon();
  Redraw();
  return false;
}

bool PolygonLassoTool::CaptureLost() { return active_ && Close(); }

void PolygonLassoTool::Abandon() {
  if (!active_) return;
  active_ = false;
  corners_.Clear();
  Capture(false);
}

bool PolygonLassoTool::Close() {
  // Cleared before the grab is released, so a CaptureLost arriving because of it returns at once
  // instead of closing a second time.
  active_ = false;
  Capture(false);
  std::vector<ShapePoint> points;
  points.reserve(corners_.Size());
  CanvasRect bounds;
  for (const ShapePoint& corner : corners_.Points()) {
    const PixelPoint image = view_.ClientToImage({corner.x, corner.y});
    points.push_back({image.x, image.y});
    const CanvasRect pixel{image.x, image.y, image.x + 1, image.y + 1};
    // The first corner replaces the default rectangle; joining with it could stretch the bounds to
    // a place without a corner.
    bounds = points.size() == 1 ? pixel
                                : CanvasRect{std::min(bounds.left, pixel.left), std::min(bounds.top, pixel.top),
                                             std::max(bounds.right, pixel.right), std::max(bounds.bottom, pixel.bottom)};
  }
  corners_.Clear();
  Redraw();
  ImageDocument* document = view_.document;
  // There are no points when the grab is lost before the first release.
  if (!document || points.empty()) return false;
  // The bounds are cut to the picture but the points are not, so edges running outside keep their
  // slope.
  const CanvasRect target{std::max(bounds.left, 0), std::max(bounds.top, 0), std::min(bounds.right, document->Width()),
                          std::min(bounds.bottom, document->Height())};
  if (target.IsEmpty()) return false;
  Combine(target, [&points](const CanvasRect& clip, const SpanSink& span) { ForEachPolygonSpan(points, clip, span); },
          QStringLiteral("多边形选区"));
  return false;
}

void PolygonLassoTool::DrawOverlay(OverlayPainter& painter, const CanvasViewGeometry& view) {
  if (!active_ || corners_.Empty() || view.document != view_.document) return;
  std::vector<PixelPoint> line;
  line.reserve(corners_.Size() + 1);
  for (const ShapePoint& corner : corners_.Points()) line.push_back({corner.x, corner.y});
  // The pointer is the last point, joined to the last corner; the closing edge back to the first
  // corner is not drawn.
  line.push_back(pointer_);
  painter.SetPen(OverlayPen{OverlayInk::Invert, 0, 1, false});
  painter.Polyline(line);
}

}  // namespace lumaro
