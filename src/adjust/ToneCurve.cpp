/*
 * Holds an editable curve as a chain of segments and turns it into one height per column, then
 * into a 256-entry table. Edits split, join or move segments, after which the handles are
 * recomputed and the curve resampled, because Lut reads the stored samples and not the segments. A
 * pointer edit runs Press, Drag, Release; Press prepares a copy of the chain without the picked
 * inner point, which is shown and sampled while the pointer is outside the point's span and
 * adopted if it is released there. Adjoining segments store their common point twice, so both
 * copies must change together.
 */
#include "adjust/ToneCurve.h"

#include <algorithm>
#include <cmath>

#include "pixel/CubicBezier.h"

namespace lumaro {
namespace {

constexpr int kLast = ToneCurve::kSize;

int Clamp180(int v) { return std::clamp(v, 1, kLast); }

// The handle near a segment's start: half way along it, but on the start
// when half way is the end.
int32_t FirstHandleX(const CurveSegment& s) {
  const int32_t x = s.x0 + (s.x3 - s.x0) / 2;
  return x == s.x3 ? s.x0 : x;
}

// The handle near a segment's end: half way along it, but on the end when
// the half is 0.
int32_t SecondHandleX(const CurveSegment& s) {
  // A segment from 10 to 11 has half 0, so the handle goes on 11; one from 1 to 180 has half 89
  // and its handle at 90.
  const int32_t half = (s.x3 - s.x0) / 2;
  return half == 0 ? s.x3 : s.x0 + half;
}

// The slope of the chord between the neighbours of the point where before
// ends and after starts.
long double ChordSlope(const CurveSegment& before, const CurveSegment& after) {
  // The columns must ascend from before.x0 to after.x3, or the divisor is 0.
  return static_cast<long double>(after.y3 - before.y0) / static_cast<long double>(after.x3 - before.x0);
}

CubicBezier BezierX(const CurveSegment& s) {
  return {static_cast<long double>(s.x0), static_cast<long double>(s.x1), static_cast<long double>(s.x2),
          static_cast<long double>(s.x3)};
}

CubicBezier BezierY(const CurveSegment& s) {
  return {static_cast<long double>(s.y0), static_cast<long double>(s.y1), static_cast<long double>(s.y2),
          static_cast<long double>(s.y3)};
}

// Segment i split at (x, y); the new point is number i + 2.
void SplitSegment(std::vector<CurveSegment>& segments, size_t i, int x, int y) {
  // A copy, since the old end is overwritten next and is still needed as the end of the new
  // segment; the insertion may also move the storage.
  const CurveSegment s = segments[i];
  segments[i].x3 = x;
  segments[i].y3 = y;
  segments.insert(segments.begin() + static_cast<std::ptrdiff_t>(i) + 1, {x, y, x, y, s.x3, s.y3, s.x3, s.y3});
  RecomputeHandles(segments);
}

}  // namespace

void RecomputeHandles(std::vector<CurveSegment>& segments) {
  for (size_t i = 0; i < segments.size(); ++i) {
    CurveSegment& s = segments[i];
    if (i == 0) {
      s.x1 = s.x0;
      s.y1 = s.y0;
    } else {
      // For a point at (90, 50) between (1, 180) and (180, 1) the slope is -1; the handle lies 45
      // columns on, at (135, 5). The handle's x must be set before its y, which is computed from
      // it.
      const long double slope = ChordSlope(segments[i - 1], s);
      s.x1 = FirstHandleX(s);
      s.y1 = s.y0 + static_cast<int32_t>(slope * (s.x1 - s.x0));
    }
    if (i + 1 == segments.size()) {
      s.x2 = s.x3;
      s.y2 = s.y3;
    } else {
      const long double slope = ChordSlope(s, segments[i + 1]);
      s.x2 = SecondHandleX(s);
      s.y2 = s.y3 + static_cast<int32_t>(slope * (s.x2 - s.x3));
    }
  }
}

std::vector<CurveSegment> JoinAtPoint(const std::vector<CurveSegment>& segments, int n) {
  std::vector<CurveSegment> joined = segments;
  // End points have only one segment and cannot be joined over, so for them, or a number out of
  // range, the copy comes back unchanged.
  if (n < 2 || n > static_cast<int>(segments.size())) return joined;
  CurveSegment& before = joined[static_cast<size_t>(n - 2)];
  before.x3 = segments[static_cast<size_t>(n - 1)].x3;
  before.y3 = segments[static_cast<size_t>(n - 1)].y3;
  joined.erase(joined.begin() + (n - 1));
  RecomputeHandles(joined);
  return joined;
}

// Needs at least one segment, with columns within 1..180. Columns before the first point and from
// the last one on take that point's height, so the curve runs flat outside its ends.
std::array<int32_t, ToneCurve::kSize> SampleCurve(const std::vector<CurveSegment>& segments) {
  std::array<int32_t, ToneCurve::kSize> samples{};
  const CurveSegment& first = segments.front();
  const CurveSegment& last = segments.back();
  for (int x = 1; x < first.x0; ++x) samples[static_cast<size_t>(x - 1)] = first.y0;
  for (int x = last.x3; x <= kLast; ++x) samples[static_cast<size_t>(x - 1)] = last.y3;
  for (const CurveSegment& s : segments) {
    const CubicBezier bx = BezierX(s), by = BezierY(s);
    long double start = 0;
    // The end column is left to the next segment, or to the flat run after the last one, so no
    // column is computed twice.
    for (int x = s.x0; x < s.x3; ++x) {
      // x(1) is the segment's end, beyond every column searched.
      const long double t = FindBezierParameter(bx, x, start).value_or(1.0L);
      // Handles are not limited to the editor, so the curve can swing past its edges; the height
      // is clamped before it is truncated.
      const long double y = std::clamp(by.At(t), 1.0L, static_cast<long double>(kLast));
      samples[static_cast<size_t>(x - 1)] = static_cast<int32_t>(y);
      start = NextSearchStart(t);
    }
  }
  return samples;
}

std::array<int32_t, 256> CurveSamplesToLut(const std::array<int32_t, ToneCurve::kSize>& samples) {
  constexpr double k = 255.0 / 179.0;
  constexpr double j = 179.0 / 255.0;
  // Height 1 gives level 255; height 90 gives 255 - 126 = 129, the product 126.8 being truncated
  // before the subtraction.
  const auto level = [](double y) { return std::clamp(255 - static_cast<int32_t>((y - 1) * k), 0, 255); };
  std::array<int32_t, 256> lut{};
  lut[0] = level(samples[0]);
  lut[255] = level(samples[179]);
  for (int v = 1; v <= 254; ++v) {
    // Level 100 falls at 70.2, so it blends samples 70 and 71 with weight 0.2 on the second. Level
    // 254 falls at about 178.3, so i + 1 stays within the array.
    const double g = v * j;
    const int i = static_cast<int>(g);
    const double h = samples[static_cast<size_t>(i)];
    const double l = i > 178 ? h : samples[static_cast<size_t>(i + 1)];
    lut[static_cast<size_t>(v)] = level(h + (g - i) * (l - h));
  }
  return lut;
}

ToneCurve::ToneCurve() {
  segments_.push_back({1, kLast, 1, kLast, kLast, 1, kLast, 1});
  Resample();
}

CurvePoint ToneCurve::Point(int n) const {
  if (n == 1) return {segments_.front().x0, segments_.front().y0};
  // Point n ends segment n - 2, counted from 0; n must lie in 1..PointCount().
  const CurveSegment& s = segments_[static_cast<size_t>(n - 2)];
  return {s.x3, s.y3};
}

std::vector<CurvePoint> ToneCurve::ShownPoints() const {
  const std::vector<CurveSegment>& shown = ShownSegments();
  std::vector<CurvePoint> points{{shown.front().x0, shown.front().y0}};
  for (const CurveSegment& s : shown) points.push_back({s.x3, s.y3});
  return points;
}

int ToneCurve::HitTest(int x, int y) const {
  // The ends are tested first and by column alone: a press in the column next to an end, or beyond
  // it, picks that end at any height.
  if (x <= Point(1).x + 1) return 1;
  if (x >= Point(PointCount()).x - 1) return PointCount();
  int hit = 0;
  // A point exactly 20 away still counts as hit; 0 is returned when none is that close.
  int64_t best = int64_t{kHitDistance} * kHitDistance;
  for (int n = 1; n <= PointCount(); ++n) {
    const CurvePoint p = Point(n);
    const int64_t dx = p.x - x, dy = p.y - y;
    const int64_t d = dx * dx + dy * dy;
    if (d <= best) {  // the later point wins a tie
      best = d;
      hit = n;
    }
  }
  return hit;
}

bool ToneCurve::InsertAt(int x, int y) {
  for (size_t i = 0; i < segments_.size(); ++i) {
    const CurveSegment s = segments_[i];
    // A point on an existing point's column would make an empty segment.
    if (!(s.x0 < x && x < s.x3)) continue;
    const CubicBezier bx = BezierX(s), by = BezierY(s);
    bool near = false;
    // Nearness is judged at 21 evenly spaced parameters of the one segment that spans x, and must
    // be under 20. The new point is put where the press was, not on the nearest curve position.
    for (int step = 0; step <= 20 && !near; ++step) {
      const long double t = step / 20.0L;
      near = std::hypot(bx.At(t) - x, by.At(t) - y) < kHitDistance;
    }
    if (!near) return false;
    SplitSegment(segments_, i, x, y);
    selectedPoint_ = static_cast<int>(i) + 2;
    Resample();
    return true;
  }
  return false;
}

bool ToneCurve::Press(int x, int y) {
  x = Clamp180(x);
  y = Clamp180(y);
  selectedPoint_ = HitTest(x, y);
  // Insertion is tried only when no point was hit, and it sets selectedPoint_ itself. If both
  // fail, the selection stays cleared and no drag starts.
  const bool inserted = selectedPoint_ == 0 && InsertAt(x, y);
  if (selectedPoint_ == 0) return false;
  innerPoint_ = selectedPoint_ > 1 && selectedPoint_ < PointCount();
  // Made before the drag moves anything. An end point needs no such copy, because MovePoint sets
  // outsideSpan_ only for a point with neighbours on both sides.
  if (innerPoint_) previewSegments_ = JoinAtPoint(segments_, selectedPoint_);
  outsideSpan_ = false;
  dragging_ = true;
  return inserted;
}

// A point must be selected: number 0 would index before the first segment. The first point has no
// prev and the last no next.
void ToneCurve::MovePoint(int a, int b) {
  const size_t n = static_cast<size_t>(selectedPoint_);
  CurveSegment* prev = n >= 2 ? &segments_[n - 2] : nullptr;
  CurveSegment* next = n <= segments_.size() ? &segments_[n - 1] : nullptr;
  if (prev && next) {
    // Judged on the requested column, before the limits below pull it back inside; afterwards the
    // test could never find it outside.
    outsideSpan_ = !(prev->x0 < a && a < next->x3);
  }
  // At least one column stays between neighbours, so no segment becomes empty. With neighbours at
  // 40 and 90, a request for 95 is stored as 89.
  if (prev) a = std::max(a, prev->x0 + 1);
  if (next) a = std::min(a, next->x3 - 1);
  if (prev) {
    prev->x3 = a;
    prev->y3 = b;
  }
  if (next) {
    next->x0 = a;
    next->y0 = b;
  }
  RecomputeHandles(segments_);
  Resample();
  changed_ = true;
}

void ToneCurve::Drag(int x, int y) {
  if (!dragging_ || selectedPoint_ == 0) return;
  MovePoint(Clamp180(x), Clamp180(y));
}

bool ToneCurve::Release() {
  if (!dragging_) return false;
  dragging_ = false;
  if (outsideSpan_) {
    // The selection is dropped with the point, as its number would now name another one.
    segments_ = previewSegments_;
    outsideSpan_ = false;
    selectedPoint_ = 0;
    Resample();
  }
  return true;
}

bool ToneCurve::PressKey(Key key) {
  if (dragging_ || selectedPoint_ == 0) return false;
  const bool inner = selectedPoint_ > 1 && selectedPoint_ < PointCount();
  if (key == Key::Delete) {
    if (!inner) return false;
    segments_ = JoinAtPoint(segments_, selectedPoint_);
    selectedPoint_ = 0;
    Resample();
    return true;
  }
  const CurvePoint p = Point(selectedPoint_);
  int x = p.x, y = p.y;
  if (key == Key::Left || key == Key::Right) {
    // With a neighbour at 50 the lowest column is 52. A step past the limit leaves x as it was,
    // and the key then reports no change.
    const int lowest = selectedPoint_ > 1 ? Point(selectedPoint_ - 1).x + 2 : 1;
    const int highest = selectedPoint_ < PointCount() ? Point(selectedPoint_ + 1).x - 2 : kLast;
    const int moved = x + (key == Key::Right ? 1 : -1);
    if (moved >= std::max(lowest, 1) && moved <= std::min(highest, kLast)) x = moved;
  } else {
    // Down adds to y because y grows towards output 0.
    y = Clamp180(y + (key == Key::Down ? 1 : -1));
  }
  if (x == p.x && y == p.y) return false;
  MovePoint(x, y);
  return true;
}

void ToneCurve::PlacePoint(int x, int y) {
  x = Clamp180(x);
  y = Clamp180(y);
  dragging_ = false;
  // MovePoint leaves this flag alone for an end point, so one left set by an earlier drag would
  // keep the old preview on show.
  outsideSpan_ = false;
  int found = 0;
  // A column at or beyond an end takes that end point, which then moves to x.
  if (x <= Point(1).x) found = 1;
  else if (x >= Point(PointCount()).x) found = PointCount();
  for (int n = 2; n < PointCount() && found == 0; ++n) {
    if (Point(n).x == x) found = n;
  }
  if (found == 0) {
    // Here x lies strictly between the ends and on no point's column, so one segment spans it and
    // a point is found.
    for (size_t i = 0; i < segments_.size() && found == 0; ++i) {
      if (segments_[i].x0 < x && x < segments_[i].x3) {
        SplitSegment(segments_, i, x, y);
        found = static_cast<int>(i) + 2;
      }
    }
  }
  selectedPoint_ = found;
  MovePoint(x, y);
}

void ToneCurve::Resample() { samples_ = SampleCurve(ShownSegments()); }

bool ToneCurve::IsDiagonal() const {
  const std::vector<CurvePoint> points = ShownPoints();
  // Ends drawn inwards leave flat runs in the outer columns, so such a curve is not the diagonal
  // even with every point on it.
  if (points.front().x != 1 || points.back().x != kLast) return false;
  return std::all_of(points.begin(), points.end(), [](CurvePoint p) { return p.y == kLast + 1 - p.x; });
}

std::array<int32_t, 256> ToneCurve::Lut() const {
  // Sampling finds each column's height a little past the column and the
  // resampling factors are not exact, so the diagonal's samples come out one
  // row low and its table one or two levels high. A curve that is the
  // diagonal maps every level to itself.
  if (IsDiagonal()) {
    std::array<int32_t, 256> identity{};
    for (int v = 0; v < 256; ++v) identity[static_cast<size_t>(v)] = v;
    return identity;
  }
  return CurveSamplesToLut(samples_);
}

}  // namespace lumaro
