/*
 * Turns rectangles, ellipses and polygons into clipped horizontal runs, and walks lines pixel by
 * pixel. The span functions go down the rows inside the clip and pass the sink only non-empty
 * runs; for ellipses and polygons the pixel centres decide what is covered. LineWalk keeps its
 * state between calls: the constructor prepares the error term and Next hands out one pixel at a
 * time.
 */
#include "platform/ShapeRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lumaro {
namespace {

// The first pixel whose centre x + 0.5 is at or right of a (a crossing).
int FirstCentreAtOrAfter(double a) { return int(std::ceil(a - 0.5)); }

// Disjoint boxes give a right below the left or a bottom above the top, so callers test the result
// with IsEmpty.
CanvasRect Intersect(const CanvasRect& a, const CanvasRect& b) {
  return CanvasRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom)};
}

}  // namespace

void ForEachRectangleSpan(const CanvasRect& box, const CanvasRect& clip, const SpanSink& span) {
  const CanvasRect r = Intersect(box, clip);
  if (r.IsEmpty()) return;
  for (int y = r.top; y < r.bottom; ++y) span(y, r.left, r.right);
}

void ForEachEllipseSpan(const CanvasRect& box, const CanvasRect& clip, const SpanSink& span) {
  if (box.IsEmpty()) return;
  const CanvasRect rows = Intersect(box, clip);
  if (rows.IsEmpty()) return;
  // Centre and radii come from the whole box, not from the clipped rows, so clipping cannot change
  // the shape.
  const double cx = (double(box.left) + double(box.right)) / 2.0;
  const double cy = (double(box.top) + double(box.bottom)) / 2.0;
  const double rx = (double(box.right) - double(box.left)) / 2.0;
  const double ry = (double(box.bottom) - double(box.top)) / 2.0;
  for (int y = rows.top; y < rows.bottom; ++y) {
    const double dy = (y + 0.5 - cy) / ry;
    const double rest = 1.0 - dy * dy;
    if (rest < 0.0) continue;
    const double half = rx * std::sqrt(rest);
    // Centres x + 0.5 in [cx - half, cx + half].
    int left = FirstCentreAtOrAfter(cx - half);
    // The + 1 makes the last covered column an exclusive bound. In row 0 of a 4 x 4 box at the
    // origin, half is about 1.32, the edges are 0.68 and 3.32, and the run is [1, 3).
    int right = int(std::floor(cx + half - 0.5)) + 1;
    left = std::max({left, box.left, clip.left});
    right = std::min({right, box.right, clip.right});
    if (left < right) span(y, left, right);
  }
}

void ForEachPolygonSpan(const std::vector<ShapePoint>& points, const CanvasRect& clip, const SpanSink& span) {
  const size_t n = points.size();
  if (n < 3 || clip.IsEmpty()) return;
  struct Edge {
    int64_t x0, y0, x1, y1;  // y0 < y1
    // 1 when the outline runs towards larger y along this edge, -1 when it runs back; swapping the
    // ends would otherwise lose this.
    int direction;
  };
  std::vector<Edge> edges;
  edges.reserve(n);
  int minY = points[0].y, maxY = points[0].y;
  for (size_t i = 0; i < n; ++i) {
    const ShapePoint a = points[i];
    const ShapePoint b = points[(i + 1) % n];
    minY = std::min(minY, a.y);
    maxY = std::max(maxY, a.y);
    // A horizontal edge crosses no line of pixel centres, so it adds nothing to the winding.
    if (a.y == b.y) continue;
    if (a.y < b.y)
      edges.push_back({a.x, a.y, b.x, b.y, 1});
    else
      edges.push_back({b.x, b.y, a.x, a.y, -1});
  }
  if (edges.empty()) return;
  // Sorted by upper end, so one index that only moves forward can admit edges as the rows advance.
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  const int first = std::max(minY, clip.top);
  const int last = std::min(maxY, clip.bottom);  // rows [first, last)
  // Points into edges, which must not be changed or moved from here on.
  std::vector<const Edge*> active;
  struct Crossing {
    double x;
    int direction;
  };
  std::vector<Crossing> crossings;
  size_t next = 0;
  for (int y = first; y < last; ++y) {
    const double centre = y + 0.5;
    // An edge takes part in rows whose centre lies in [y0, y1).
    while (next < edges.size() && double(edges[next].y0) <= centre) active.push_back(&edges[next++]);
    // Ends are whole numbers and centres are halves, so an edge from y0 to y1 counts in rows y0 to
    // y1 - 1 and a corner shared by two edges is not counted twice.
    active.erase(std::remove_if(active.begin(), active.end(), [&](const Edge* e) { return double(e->y1) <= centre; }),
                 active.end());
    crossings.clear();
    for (const Edge* e : active) {
      if (double(e->y0) > centre) continue;
      const double t = (centre - double(e->y0)) / double(e->y1 - e->y0);
      crossings.push_back({double(e->x0) + t * double(e->x1 - e->x0), e->direction});
    }
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    int winding = 0;
    for (size_t i = 0; i < crossings.size(); ++i) {
      winding += crossings[i].direction;
      // Two nested loops in the same direction wind 1, 2, 1, 0 and are filled throughout; in
      // opposite directions they wind 1, 0, 1, 0 and leave a hole.
      if (winding == 0 || i + 1 >= crossings.size()) continue;
      // Inside between crossing i and i + 1.
      int left = FirstCentreAtOrAfter(crossings[i].x);
      // Rounding both ends alike makes neighbouring shapes meet without gap or overlap: crossings
      // at 1.5 and 3.5 give [1, 3).
      int right = FirstCentreAtOrAfter(crossings[i + 1].x);
      left = std::max(left, clip.left);
      right = std::min(right, clip.right);
      if (left < right) span(y, left, right);
    }
  }
}

LineWalk::LineWalk(ShapePoint from, ShapePoint to) : x_(from.x), y_(from.y) {
  const int64_t dx = int64_t(to.x) - from.x;
  const int64_t dy = int64_t(to.y) - from.y;
  xStep_ = dx < 0 ? -1 : 1;
  yStep_ = dy < 0 ? -1 : 1;
  const int64_t ax = dx < 0 ? -dx : dx;
  const int64_t ay = dy < 0 ? -dy : dy;
  horizontal_ = ax > ay;
  major_ = horizontal_ ? ax : ay;
  minor_ = horizontal_ ? ay : ax;
  // From (0,0) to (5,2) the error starts at -1 and goes 3, -3, 1, -5, so the pixels are (0,0),
  // (1,0), (2,1), (3,1), (4,2).
  error_ = 2 * minor_ - major_;
  left_ = major_;
}

bool LineWalk::Next(ShapePoint& pixel) {
  if (left_ <= 0) return false;
  pixel = ShapePoint{int(x_), int(y_)};
  --left_;
  const bool sideways = error_ > 0;
  error_ += sideways ? 2 * (minor_ - major_) : 2 * minor_;
  if (horizontal_) {
    x_ += xStep_;
    if (sideways) y_ += yStep_;
  } else {
    y_ += yStep_;
    if (sideways) x_ += xStep_;
  }
  return true;
}

}  // namespace lumaro
