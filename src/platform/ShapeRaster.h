#pragma once
// The drawing rules that turn shapes into covered pixels, used by every tool
// that fills a shape into a 1-bit coverage (the selection tools, the patch):
//   - rectangle: every pixel of [left, right) x [top, bottom);
//   - ellipse: the pixels whose centre lies inside (or on) the ellipse
//     inscribed in the box;
//   - polygon: the pixels whose centre lies inside the closed polygon through
//     the points by the non-zero winding rule (points are pixel corners, so the
//     polygon (0,0) (3,0) (3,2) (0,2) covers 3 x 2 pixels).
// Covered pixels are handed over as runs: span(y, left, right) for the
// columns [left, right) of row y, rows in increasing order, only inside clip.
#include <functional>
#include <vector>

#include "pixel/CanvasRect.h"

namespace lumaro {

struct ShapePoint {
  int x = 0;
  int y = 0;
  bool operator==(const ShapePoint&) const = default;
};

using SpanSink = std::function<void(int y, int left, int right)>;

void ForEachRectangleSpan(const CanvasRect& box, const CanvasRect& clip, const SpanSink& span);
void ForEachEllipseSpan(const CanvasRect& box, const CanvasRect& clip, const SpanSink& span);
void ForEachPolygonSpan(const std::vector<ShapePoint>& points, const CanvasRect& clip, const SpanSink& span);

}  // namespace lumaro
