/*
 * Collects a freehand outline while the mouse is dragged and turns it into a polygon selection.
 * Press starts a gesture, Drag adds points through Add, Finish hands them with their bounds to
 * Combine, and Abandon drops them. DrawOverlay shows the outline so far.
 */
#include "tools/LassoTool.h"

#include <algorithm>

#include "document/ImageDocument.h"

namespace lumaro {

bool LassoTool::Press(const ToolInput& input) {
  if (BeginOutlineDrag(input)) return true;
  // The view state is copied at the press, so the points of one gesture are all mapped with the
  // same zoom and scroll.
  view_ = input.view;
  press_ = ClampToArea(input.point, DisplayedImageArea(view_));
  points_.Clear();
  bounds_ = {};
  BeginDrawing();
  return true;
}

void LassoTool::Add(ShapePoint point) {
  // bounds_ follows accepted points only and is half open: (3, 5) and (7, 2) give left 3, top 2,
  // right 8, bottom 6.
  if (!points_.Append(point)) return;
  const CanvasRect pixel{point.x, point.y, point.x + 1, point.y + 1};
  bounds_ = bounds_.IsEmpty() ? pixel
                              : CanvasRect{std::min(bounds_.left, pixel.left), std::min(bounds_.top, pixel.top),
                                           std::max(bounds_.right, pixel.right), std::max(bounds_.bottom, pixel.bottom)};
}

void LassoTool::Drag(const ToolInput& input) {
  if (!pressed_ || !view_.document) return;
  const PixelPoint point = ClampToArea(input.point, DisplayedImageArea(view_));
  const float zoom = view_.WorkingZoom();
  const CanvasRect& image = view_.imageRect;
  const CanvasRect& visible = view_.visibleRect;
  if (!started_) {
    if (PointDistance(point, press_) < kSelectionDragStart) return;
    started_ = true;
    // The press point is added only once the drag is long enough, so a plain click leaves no
    // outline. With image left 30, visible left 10 and zoom 2, a press at x 130 gives 10 + 100 / 2
    // = 60.
    Add({std::clamp(visible.left + static_cast<int>((press_.x - image.left) / zoom), visible.left,
                    std::max(visible.left, visible.right - 1)),
         std::clamp(visible.top + static_cast<int>((press_.y - image.top) / zoom), visible.top,
                    std::max(visible.top, visible.bottom - 1))});
  }
  // Unlike the press point, these may reach Width() or Height() itself, so the outline can run
  // along the right and bottom edges.
  Add({std::clamp(visible.left + static_cast<int>((point.x - image.left) / zoom), 0, view_.document->Width()),
       std::clamp(visible.top + static_cast<int>((point.y - image.top) / zoom), 0, view_.document->Height())});
  Redraw();
}

void LassoTool::Finish() {
  const std::vector<ShapePoint> points = points_.Take();
  if (!EndDrawing()) return;
  // Takes back the + 1 from Add: points from x 10 to 20 have bounds 10 to 21 and a target of 10 to
  // 20. An outline along a single row is left with no height.
  const CanvasRect target{bounds_.left, bounds_.top, bounds_.right - 1, bounds_.bottom - 1};
  if (target.IsEmpty()) return;
  Combine(target, [&points](const CanvasRect& clip, const SpanSink& span) { ForEachPolygonSpan(points, clip, span); },
          name_);
}

void LassoTool::Abandon() {
  SelectionTool::Abandon();
  points_.Clear();
}

void LassoTool::DrawOverlay(OverlayPainter& painter, const CanvasViewGeometry& view) {
  // Two points are the least that make a segment, and the code below reads points[0] and points[1]
  // without another check.
  if (!started_ || view.document != view_.document || points_.Size() < 2) return;
  const int width = view.document ? view.document->Width() : 0;
  const int height = view.document ? view.document->Height() : 0;
  const OverlayPen invert{OverlayInk::Invert, 0, 1, false};
  const OverlayPen black{OverlayInk::Solid, 0, 1, false};
  // Runs of segments share one pen; a segment along the picture's edge is
  // drawn black so that it shows.
  const auto onEdge = [&](const ShapePoint& a, const ShapePoint& b) {
    return (a.x == b.x && (a.x == 0 || a.x == width)) || (a.y == b.y && (a.y == 0 || a.y == height));
  };
  const std::vector<ShapePoint>& points = points_.Points();
  std::vector<PixelPoint> run{view.ImageToClient({points[0].x, points[0].y})};
  bool runOnEdge = onEdge(points[0], points[1]);
  const auto flush = [&] {
    painter.SetPen(runOnEdge ? black : invert);
    painter.Polyline(run);
  };
  for (size_t i = 1; i < points.size(); ++i) {
    const bool edge = onEdge(points[i - 1], points[i]);
    if (edge != runOnEdge) {
      flush();
      // The new run starts at the last point of the old one, so the two polylines meet.
      run = {run.back()};
      runOnEdge = edge;
    }
    run.push_back(view.ImageToClient({points[i].x, points[i].y}));
  }
  flush();
}

}  // namespace lumaro
