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
#include <cstdint>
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

// The pixels of the straight line from one pixel to another, the way strokes
// walk it: the start pixel first, one pixel per step along the longer axis,
// the end pixel left out (a line to itself visits nothing). The shorter axis
// steps when the error term of the midpoint rule turns positive.
class LineWalk {
 public:
  LineWalk() = default;
  LineWalk(ShapePoint from, ShapePoint to);
  // The next pixel of the line; false once the line is done.
  bool Next(ShapePoint& pixel);
  bool Done() const { return left_ <= 0; }

 private:
  int64_t x_ = 0, y_ = 0;
  int64_t major_ = 0, minor_ = 0;  // lengths along the longer and the shorter axis
  int xStep_ = 0, yStep_ = 0;
  bool horizontal_ = true;
  int64_t error_ = 0;
  int64_t left_ = 0;
};

}  // namespace lumaro
