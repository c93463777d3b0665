/*
 * Checks the tone curve editor, from its points down to the table applied to pixels. Points form
 * segments, segments give one height for each of 180 columns, and those heights are resampled to
 * 256 levels; a curve that is still the diagonal gives the exact identity instead. Heights grow
 * downwards, so 1 stands for level 255 and 180 for level 0. Points are numbered from 1 and a
 * selection of 0 means none. Editing runs as Press, Drag, Release, and keys act on the point left
 * selected.
 */
#include "adjust/ToneCurve.h"

#include <gtest/gtest.h>

#include <functional>

namespace lumaro {
namespace {

// Points (1,180), (60,100), (120,30), (180,1).
ToneCurve FourPoints() {
  // A new curve already has its two end points, (1, 180) and (180, 1); the placed points go
  // between them by column.
  ToneCurve curve;
  curve.PlacePoint(60, 100);
  curve.PlacePoint(120, 30);
  return curve;
}

TEST(ToneCurveTest, InnerHandlesLieHalfWayOnTheChordBetweenTheNeighbours) {
  const ToneCurve curve = FourPoints();
  // Slope at (60,100): (30 - 180) / (120 - 1); at (120,30): (1 - 100) / (180 - 60).
  // Handle heights are truncated toward zero; outer handles sit on the end points.
  const std::vector<CurveSegment> expected{
      {1, 180, 1, 180, 30, 137, 60, 100},
      {60, 100, 90, 63, 90, 54, 120, 30},
      {120, 30, 150, 6, 180, 1, 180, 1},
  };
  // The offset from the point is what gets truncated: at (60,100) it is 30 * 150 / 119 = 37.8, cut
  // to 37, giving 137 on the left and 63 on the right. Truncating the height itself would give 62.
  EXPECT_EQ(curve.Segments(), expected);
}

TEST(ToneCurveTest, SamplesHoldTheEndHeightsOutsideTheCurveAndFollowItInside) {
  ToneCurve curve;
  // Press returns true when it inserts a point; taking hold of an existing one returns false.
  ASSERT_FALSE(curve.Press(1, 180));  // the first point
  curve.Drag(20, 150);
  curve.Release();
  ASSERT_FALSE(curve.Press(180, 1));  // the last point
  curve.Drag(160, 30);
  curve.Release();
  const auto& samples = curve.Samples();
  // Columns count from 1 and the array from 0, hence x - 1.
  for (int x = 1; x <= 20; ++x) EXPECT_EQ(samples[x - 1], 150) << x;
  for (int x = 160; x <= 180; ++x) EXPECT_EQ(samples[x - 1], 30) << x;
  for (int x = 21; x < 160; ++x) {
    EXPECT_LE(samples[x - 1], samples[x - 2]) << x;  // a falling line stays falling
  }
  const auto lut = curve.Lut();
  // Height 150 gives 149 * 255 / 179 = 212 in whole numbers, so level 0 maps to 43; height 30
  // gives 214 at the other end.
  EXPECT_EQ(lut[0], 255 - (150 - 1) * 255 / 179);
  EXPECT_EQ(lut[255], 255 - (30 - 1) * 255 / 179);
}

TEST(ToneCurveTest, LutResamplesTheColumnsLinearly) {
  std::array<int32_t, ToneCurve::kSize> samples{};
  for (int i = 0; i < ToneCurve::kSize; ++i) samples[i] = 180 - i;  // the diagonal
  const auto diagonal = CurveSamplesToLut(samples);
  // Resampling 180 columns to 256 levels can be one off even for a perfect diagonal, so the table
  // of an untouched curve can't rely on it alone.
  for (int v = 0; v < 256; ++v) EXPECT_NEAR(diagonal[v], v, 1) << v;
  EXPECT_EQ(diagonal[0], 0);
  EXPECT_EQ(diagonal[255], 255);
  samples.fill(1);
  for (int v : CurveSamplesToLut(samples)) EXPECT_EQ(v, 255);
  samples.fill(180);
  for (int v : CurveSamplesToLut(samples)) EXPECT_EQ(v, 0);
}

// Every way of ending with the diagonal maps each level to itself; a curve
// that only comes close keeps the table its samples give.
TEST(ToneCurveTest, TheDiagonalMapsEveryLevelToItself) {
  struct Case {
    const char* name;
    std::function<void(ToneCurve&)> shape;
    bool diagonal;
  };
  // A point lies on the diagonal when x + y = 181, as 45 + 136 does. The last case also ends on
  // it, at (20,161), but the columns to its left are then flat, so the curve no longer is the
  // diagonal.
  const std::vector<Case> cases{
      {"untouched", [](ToneCurve&) {}, true},
      {"ends placed where they are", [](ToneCurve& c) { c.PlacePoint(1, 180); c.PlacePoint(180, 1); }, true},
      {"points added on the diagonal", [](ToneCurve& c) { c.PlacePoint(45, 136); c.PlacePoint(130, 51); }, true},
      {"a point dragged away and back",
       [](ToneCurve& c) {
         c.PlacePoint(90, 91);
         c.Press(90, 91);
         c.Drag(100, 40);
         c.Drag(90, 91);
         c.Release();
       },
       true},
      {"a point one row off", [](ToneCurve& c) { c.PlacePoint(90, 90); }, false},
      {"the first point dragged along the diagonal",
       [](ToneCurve& c) {
         c.Press(1, 180);
         c.Drag(20, 161);
         c.Release();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToneCurve curve;
    c.shape(curve);
    EXPECT_EQ(curve.IsDiagonal(), c.diagonal);
    const auto lut = curve.Lut();
    if (c.diagonal) {
      for (int v = 0; v < 256; ++v) ASSERT_EQ(lut[size_t(v)], v) << v;
    } else {
      EXPECT_EQ(lut, CurveSamplesToLut(curve.Samples()));
    }
  }
}

TEST(ToneCurveTest, APressFarFromPointsAndCurveInsertsAndSelectsNothing) {
  ToneCurve curve;
  EXPECT_FALSE(curve.Press(90, 10));  // the identity passes (90, ~91)
  EXPECT_EQ(curve.SelectedPoint(), 0);
  EXPECT_FALSE(curve.Dragging());
  EXPECT_EQ(curve.PointCount(), 2);
  EXPECT_FALSE(curve.Release());
}

TEST(ToneCurveTest, APressOnTheCurveInsertsASelectedPointThatTheDragMoves) {
  ToneCurve curve;
  // The curve passes near (90, 91), so a press 4 rows off still counts as on it. The new point
  // takes the pressed position, not the curve's.
  ASSERT_TRUE(curve.Press(90, 95));
  EXPECT_EQ(curve.PointCount(), 3);
  EXPECT_EQ(curve.SelectedPoint(), 2);
  EXPECT_EQ(curve.Point(2), (CurvePoint{90, 95}));
  EXPECT_TRUE(curve.Dragging());
  curve.Drag(100, 60);
  EXPECT_TRUE(curve.Changed());
  EXPECT_EQ(curve.Point(2), (CurvePoint{100, 60}));
  EXPECT_EQ(curve.Samples()[99], 60);
  EXPECT_TRUE(curve.Release());
  EXPECT_EQ(curve.SelectedPoint(), 2);  // stays selected for the keys
}

TEST(ToneCurveTest, HitTestPrefersTheEndStripsThenTheNearestLaterPoint) {
  ToneCurve curve = FourPoints();
  struct Case {
    int x, y, hit;
  };
  for (const Case c : {Case{2, 10, 1},      // within one column of the first point, any height
                       Case{179, 170, 4},   // likewise the last
                       Case{60, 120, 2},    // 20 away: still a hit
                       Case{110, 40, 3},    // 14 from (120,30)
                       Case{90, 150, 0}}) {  // off the points and the curve
    curve.Press(c.x, c.y);
    EXPECT_EQ(curve.SelectedPoint(), c.hit) << c.x << "," << c.y;
    curve.Release();
    // An inserted point would renumber the ones after it and spoil the remaining cases, so the
    // test stops here at once.
    ASSERT_EQ(curve.PointCount(), 4);
  }
  // Equally far from (60,100) and (70,100): the later one.
  curve.PlacePoint(70, 100);
  // The placed point is number 3 by column and (120,30) becomes number 4; both candidates are 5
  // columns away.
  curve.Press(65, 100);
  EXPECT_EQ(curve.SelectedPoint(), 3);
}

TEST(ToneCurveTest, AnInnerPointLetGoBeyondItsNeighbourIsDeletedButNotOneBroughtBack) {
  ToneCurve curve = FourPoints();
  // Worked out before the drag, as the shape expected once point 2 is gone and its two segments
  // are joined.
  const std::vector<CurveSegment> withoutSecond = JoinAtPoint(curve.Segments(), 2);

  curve.Press(60, 100);
  curve.Drag(125, 40);  // beyond (120, 30)
  EXPECT_TRUE(curve.OutsideSpan());
  // While the point is held outside, the shown curve and the samples already look as if it were
  // deleted, but the point itself remains until Release.
  EXPECT_EQ(curve.ShownSegments(), withoutSecond);
  EXPECT_EQ(curve.Samples(), SampleCurve(withoutSecond));
  EXPECT_EQ(curve.Point(2).x, 119);  // held inside the span meanwhile
  curve.Drag(80, 90);
  EXPECT_FALSE(curve.OutsideSpan());
  EXPECT_EQ(curve.Point(2), (CurvePoint{80, 90}));
  curve.Release();
  EXPECT_EQ(curve.PointCount(), 4);

  curve.Press(80, 90);
  // Reaching a neighbour's column is enough to count as outside; the point need not pass it.
  curve.Drag(1, 90);  // onto the first point's column
  EXPECT_TRUE(curve.Release());
  EXPECT_EQ(curve.PointCount(), 3);
  EXPECT_EQ(curve.SelectedPoint(), 0);
  // The later points move down one number after the deletion.
  EXPECT_EQ(curve.Point(2), (CurvePoint{120, 30}));
  EXPECT_EQ(curve.Samples(), SampleCurve(curve.Segments()));
}

TEST(ToneCurveTest, KeysKeepTwoColumnsFromTheNeighboursAndDeleteOnlyInnerPoints) {
  ToneCurve curve;
  curve.PlacePoint(50, 100);
  curve.Press(1, 180);
  curve.Release();
  // 47 of the 60 presses move the point from column 1 to 48, two short of its neighbour at 50; the
  // rest are refused.
  for (int i = 0; i < 60; ++i) curve.PressKey(ToneCurve::Key::Right);
  EXPECT_EQ(curve.Point(1).x, 48);
  EXPECT_FALSE(curve.PressKey(ToneCurve::Key::Right));
  EXPECT_TRUE(curve.PressKey(ToneCurve::Key::Up));
  EXPECT_EQ(curve.Point(1), (CurvePoint{48, 179}));
  EXPECT_FALSE(curve.PressKey(ToneCurve::Key::Delete));  // the first point stays
  EXPECT_EQ(curve.PointCount(), 3);

  curve.Press(50, 100);
  EXPECT_FALSE(curve.PressKey(ToneCurve::Key::Left));  // not while dragging
  curve.Release();
  curve.PressKey(ToneCurve::Key::Left);
  EXPECT_EQ(curve.Point(2).x, 50);  // already at the first point's x + 2
  // 80 presses take the height from 100 to 180, the lowest row; the others change nothing.
  for (int i = 0; i < 200; ++i) curve.PressKey(ToneCurve::Key::Down);
  EXPECT_EQ(curve.Point(2).y, 180);
  EXPECT_TRUE(curve.PressKey(ToneCurve::Key::Delete));
  EXPECT_EQ(curve.PointCount(), 2);
  EXPECT_EQ(curve.SelectedPoint(), 0);
  // Deleting cleared the selection, so there is no point left for a key to move.
  EXPECT_FALSE(curve.PressKey(ToneCurve::Key::Up));
}

TEST(ToneCurveTest, PlacingOnAPointsColumnMovesThatPoint) {
  ToneCurve curve;
  curve.PlacePoint(90, 40);
  curve.PlacePoint(90, 140);
  // Column 180 belongs to the last point, so that end moves and the count stays at 3.
  curve.PlacePoint(180, 20);
  EXPECT_EQ(curve.PointCount(), 3);
  EXPECT_EQ(curve.Point(2), (CurvePoint{90, 140}));
  EXPECT_EQ(curve.Point(3), (CurvePoint{180, 20}));
}

}  // namespace
}  // namespace lumaro
