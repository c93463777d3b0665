#pragma once
// The tone curve of the Curves dialog: a chain of cubic Bézier segments
// through the points the user places in a 180 x 180 editor, sampled into one
// height per column and resampled into a 256-entry tone table.
//
// Coordinates run from 1 to 180 both ways: x = 1 is input 0 and x = 180 input
// 255; y = 1 is output 255 and y = 180 output 0. The points are the first
// segment's start and every segment's end, numbered from 1. Each inner point
// has the slope of the chord between its neighbours; its handles lie half way
// along its two segments on that tangent. The outer handles of the curve lie
// on its end points.
#include <array>
#include <cstdint>
#include <vector>

namespace lumaro {

struct CurveSegment {
  int32_t x0 = 0, y0 = 0;  // start point
  int32_t x1 = 0, y1 = 0;  // first handle
  int32_t x2 = 0, y2 = 0;  // second handle
  int32_t x3 = 0, y3 = 0;  // end point
  bool operator==(const CurveSegment&) const = default;
};

struct CurvePoint {
  int32_t x = 0, y = 0;
  bool operator==(const CurvePoint&) const = default;
};

class ToneCurve {
 public:
  static constexpr int kSize = 180;
  // The hit and insertion distances of a press, in editor pixels.
  static constexpr int kHitDistance = 20;

  enum class Key { Left, Right, Up, Down, Delete };

  // The identity: one segment from (1, 180) to (180, 1), handles on its ends.
  ToneCurve();

  const std::vector<CurveSegment>& Segments() const { return segments_; }
  // The curve as drawn: without the dragged point while it is outside its span.
  const std::vector<CurveSegment>& ShownSegments() const { return outsideSpan_ ? previewSegments_ : segments_; }
  int PointCount() const { return static_cast<int>(segments_.size()) + 1; }
  // Point n, 1-based.
  CurvePoint Point(int n) const;
  // The shown curve's points.
  std::vector<CurvePoint> ShownPoints() const;
  // samples[x - 1] = the curve height at column x.
  const std::array<int32_t, kSize>& Samples() const { return samples_; }

  int SelectedPoint() const { return selectedPoint_; }
  bool Dragging() const { return dragging_; }
  bool OutsideSpan() const { return outsideSpan_; }
  // Set by every move since the last preview update; the owner clears it.
  bool Changed() const { return changed_; }
  void ClearChanged() { changed_ = false; }

  // A press at (x, y), clamped to 1..180: picks a point, or inserts one on
  // the curve, and starts dragging it. True when a point was inserted (the
  // preview is then brought up to date at once).
  bool Press(int x, int y);
  // A move with the button down: the picked point follows (x, y).
  void Drag(int x, int y);
  // The end of a drag. The point is deleted when it was let go outside its
  // span. True when a drag ended (the preview is then brought up to date).
  bool Release();
  // The arrow keys move the selected point by one, never to within one
  // column of a neighbour; Delete removes a selected inner point. True when
  // the curve changed; a deletion also clears the selection.
  bool PressKey(Key key);

  // The point at column x moved to (x, y), or a new point inserted there on
  // the curve and then moved; x and y in 1..180. This is what a press on the
  // curve at x followed by a drag to (x, y) gives, without the hit test
  // picking a nearby point instead.
  void PlacePoint(int x, int y);

  // The tone table of the current samples; the identity for a diagonal curve.
  std::array<int32_t, 256> Lut() const;
  // Every shown point lies on the diagonal from (1, 180) to (180, 1), the
  // ends included: the curve is the straight diagonal itself, since the chord
  // rule puts every handle on it too.
  bool IsDiagonal() const;

  // The input and output values the editor shows for the pointer at (x, y).
  static int CursorInput(int x) { return (x - 1) * 255 / 179; }
  static int CursorOutput(int y) { return 255 - (y - 1) * 255 / 179; }

 private:
  int HitTest(int x, int y) const;
  bool InsertAt(int x, int y);
  // The point-move rule for the selected point.
  void MovePoint(int a, int b);
  void Resample();

  std::vector<CurveSegment> segments_;
  std::vector<CurveSegment> previewSegments_;
  std::array<int32_t, kSize> samples_{};
  int selectedPoint_ = 0;
  bool dragging_ = false;
  bool innerPoint_ = false;
  bool outsideSpan_ = false;
  bool changed_ = false;
};

// The handles of every inner point recomputed by the chord rule, the outer
// handles of the first and last segments put on their end points.
void RecomputeHandles(std::vector<CurveSegment>& segments);
// The segments with inner point n (1-based) removed, its two segments joined.
std::vector<CurveSegment> JoinAtPoint(const std::vector<CurveSegment>& segments, int n);
// The 180 column heights of a curve.
std::array<int32_t, ToneCurve::kSize> SampleCurve(const std::vector<CurveSegment>& segments);
// The 256-entry tone table from column heights.
std::array<int32_t, 256> CurveSamplesToLut(const std::array<int32_t, ToneCurve::kSize>& samples);

}  // namespace lumaro
