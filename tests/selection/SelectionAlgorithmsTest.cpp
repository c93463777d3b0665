// The algorithms under the selection: the tent blur against its definition,
// the shape rules, the disc marks against plain stamping, and the wand.
#include <gtest/gtest.h>

#include <random>

#include "SelectionFixture.h"
#include "pixel/TentBlur.h"
#include "platform/ShapeRaster.h"
#include "selection/BorderDistance.h"
#include "selection/CombineSelection.h"
#include "selection/WandCoverage.h"

namespace lumaro::testing {
namespace {

// The reference for the fast versions, written straight from the weights L - |k|. Neighbours
// beyond either end are left out of both sums, so edges are not darkened. With L = 2 and the
// values 100, 0 the first result is 200 / 3 = 66 after truncation, where dividing by the full
// weight of 4 would give 50. L must be at least 1; the centre weight then keeps the divisor above
// zero.
std::vector<uint8_t> PlainTent(const std::vector<uint8_t>& src, int L) {
  const int n = int(src.size());
  std::vector<uint8_t> out(src.size());
  for (int i = 0; i < n; ++i) {
    int64_t total = 0, weights = 0;
    for (int k = -(L - 1); k <= L - 1; ++k) {
      if (i + k < 0 || i + k >= n) continue;
      total += int64_t(L - std::abs(k)) * src[size_t(i + k)];
      weights += L - std::abs(k);
    }
    out[size_t(i)] = uint8_t(total / weights);
  }
  return out;
}

TEST(TentBlurTest, RunningSumsMatchTheDefinitionForEveryLengthAndColumnsMatchRows) {
  // The fixed seed repeats the same values on each run, so a failure can be reproduced.
  std::mt19937 random(7);
  for (const int count : {1, 2, 5, 17, 64}) {
    // Lengths 70 and 237 reach past both ends of even the longest row, 64 values, so the window is
    // cut on both sides at once.
    for (const int L : {1, 2, 3, 5, 16, 70, 237}) {
      std::vector<uint8_t> src(static_cast<size_t>(count));
      for (uint8_t& v : src) v = uint8_t(random() % 256);
      std::vector<uint8_t> row(src.size());
      TentBlur1D(row.data(), src.data(), count, L, 1);
      EXPECT_EQ(row, PlainTent(src, L)) << count << " " << L;
      // The same values as a column of a 3-wide block (stride 4).
      std::vector<uint8_t> block(size_t(count) * 4), blurred(block.size());
      // Only the middle column gets data and the others stay 0, so a blur that mixed neighbouring
      // columns would change the result.
      for (int i = 0; i < count; ++i) block[size_t(i) * 4 + 1] = src[size_t(i)];
      TentBlurColumns(blurred.data(), block.data(), 3, count, L, 4);
      for (int i = 0; i < count; ++i) ASSERT_EQ(blurred[size_t(i) * 4 + 1], row[size_t(i)]) << count << " " << L;
      // And as the second channel of a row of 32-bit pixels.
      std::vector<uint8_t> pixels(size_t(count) * 4), pixelsBlurred(pixels.size());
      // All four channels get random values before the second one is overwritten with src. Any
      // leak from one channel into another then shows in the comparison below, which blurs each
      // channel by itself.
      for (uint8_t& v : pixels) v = uint8_t(random() % 256);
      for (int i = 0; i < count; ++i) pixels[size_t(i) * 4 + 1] = src[size_t(i)];
      TentBlurPixelRow(pixelsBlurred.data(), pixels.data(), count, L);
      for (int c = 0; c < 4; ++c) {
        std::vector<uint8_t> channel(static_cast<size_t>(count)), expected(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) channel[size_t(i)] = pixels[size_t(i) * 4 + size_t(c)];
        TentBlur1D(expected.data(), channel.data(), count, L, 1);
        for (int i = 0; i < count; ++i) ASSERT_EQ(pixelsBlurred[size_t(i) * 4 + size_t(c)], expected[size_t(i)]);
      }
    }
  }
}

// Turns spans into text rows so that expected shapes can be read in the source. The right end of a
// span is exclusive, and rows and columns are counted from the clip's corner. Nothing here cuts a
// span, so draw has to stay within the clip.
std::vector<std::string> Picture(const CanvasRect& clip, const std::function<void(const SpanSink&)>& draw) {
  std::vector<std::string> rows(size_t(clip.Height()), std::string(size_t(clip.Width()), '.'));
  draw([&](int y, int left, int right) {
    for (int x = left; x < right; ++x) {
      char& c = rows[size_t(y - clip.top)][size_t(x - clip.left)];
      // A pixel covered twice would look the same in the finished picture, so overlap has to be
      // caught while drawing.
      EXPECT_EQ(c, '.') << "covered twice at " << x << "," << y;
      c = '#';
    }
  });
  return rows;
}

// In the bow tie, the centres of row 0 lie at y = 0.5, where the diagonals cross x = 0.75 and x =
// 5.25. Only the centres 0.5 and 5.5 are inside, hence one pixel at each end. The two lobes wind
// in opposite directions, and both count because neither winding is zero. The loop drawn twice has
// winding 2, which an even-odd rule would leave empty.
TEST(ShapeRasterTest, PolygonsFillPixelCentresByNonZeroWinding) {
  const CanvasRect clip{0, 0, 6, 5};
  // Points are pixel corners: a 3 x 2 rectangle covers 3 x 2 pixels.
  EXPECT_EQ(Picture(clip, [&](const SpanSink& s) { ForEachPolygonSpan({{1, 1}, {4, 1}, {4, 3}, {1, 3}}, clip, s); }),
            (std::vector<std::string>{"......", ".###..", ".###..", "......", "......"}));
  // A lasso crossing itself (a bow tie): both lobes, each covered once.
  EXPECT_EQ(Picture(clip, [&](const SpanSink& s) { ForEachPolygonSpan({{0, 0}, {6, 4}, {6, 0}, {0, 4}}, clip, s); }),
            (std::vector<std::string>{"#....#", "##..##", "##..##", "#....#", "......"}));
  // A loop drawn twice the same way winds twice: still covered once.
  EXPECT_EQ(Picture(clip, [&](const SpanSink& s) {
              ForEachPolygonSpan({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}, {2, 0}, {2, 2}, {0, 2}}, clip, s);
            }),
            (std::vector<std::string>{"##....", "##....", "......", "......", "......"}));
  // Degenerate lists and shapes beyond the clip.
  EXPECT_EQ(Picture(clip, [&](const SpanSink& s) { ForEachPolygonSpan({{1, 1}, {5, 1}}, clip, s); }),
            (std::vector<std::string>(5, "......")));
  // The corners at -9 lie far outside, so spans must be cut to the clip and rows above it skipped;
  // the 3 x 2 part that overlaps remains.
  EXPECT_EQ(Picture(clip, [&](const SpanSink& s) { ForEachPolygonSpan({{-9, -9}, {3, -9}, {3, 2}, {-9, 2}}, clip, s); }),
            (std::vector<std::string>{"###...", "###...", "......", "......", "......"}));
}

TEST(ShapeRasterTest, EllipsesTakeThePixelCentresInsideTheInscribedEllipse) {
  const CanvasRect clip{0, 0, 7, 5};
  // The centre is (3.5, 2.5) with radii 3.5 and 2.5. In row 0 the half width at y = 0.5 is 3.5 *
  // 0.6 = 2.1, so centres from 1.4 to 5.6 count and the corner pixels drop out.
  EXPECT_EQ(Picture(clip, [&](const SpanSink& s) { ForEachEllipseSpan({0, 0, 7, 5}, clip, s); }),
            (std::vector<std::string>{".#####.", "#######", "#######", "#######", ".#####."}));
  // A box of one pixel still gives that pixel, since its centre is the centre of the ellipse.
  EXPECT_EQ(Picture(clip, [&](const SpanSink& s) { ForEachEllipseSpan({2, 2, 3, 3}, clip, s); }),
            (std::vector<std::string>{".......", ".......", "..#....", ".......", "......."}));
  // The box runs to x = 11 but the clip ends at 7. The curve must come from the full box: in row 0
  // it starts at 7 - 2.4 = 4.6, so column 5 is the first one covered. Fitting the ellipse to the
  // clipped part would give another shape.
  EXPECT_EQ(Picture(clip, [&](const SpanSink& s) { ForEachEllipseSpan({3, 0, 11, 5}, clip, s); }),
            (std::vector<std::string>{".....##", "...####", "...####", "...####", ".....##"}));
}

using BorderTest = SelectionFixture;

TEST_F(BorderTest, DiscMarksEqualStampingTheDiscOnEveryBorderPixel) {
  std::mt19937 random(3);
  const CanvasRect rect{2, 1, 17, 13};
  for (int trial = 0; trial < 6; ++trial) {
    std::vector<uint8_t> values(size_t(rect.Width() * rect.Height()));
    // About two values in three are 100 and the rest lie from 0 to 59, which scatters low values
    // through the mask.
    for (uint8_t& v : values) v = random() % 3 ? 100 : uint8_t(random() % 60);
    Install(rect, values);
    const LayerPtr mask = CurrentSelection(Doc());
    const MaskPixels pixels(*mask);
    for (const int radius : {0, 1, 2, 4, 9}) {
      // The area is larger than the mask's rectangle, by 2 columns on the left and 3 on the right,
      // so marks outside the mask are checked too. Radius 9 also reaches past the area, which
      // tests the cut at its edges.
      const CanvasRect area{0, 0, 20, 16};
      const std::vector<uint8_t> marks = MarkNearBorder(pixels, rect, area, radius);
      std::vector<uint8_t> stamped(marks.size(), 0);
      // The border pixels come from the library's own walk, so this test covers how far the marks
      // reach and not which pixels count as border. Radius 0 stamps just the border pixel itself.
      ForEachBorderPixel(pixels, rect, [&](int bx, int by) {
        for (int dy = -radius; dy <= radius; ++dy)
          for (int dx = -radius; dx <= radius; ++dx)
            if (dx * dx + dy * dy <= radius * radius && area.Contains(bx + dx, by + dy))
              stamped[size_t((by + dy) * 20 + bx + dx)] = 1;
      });
      ASSERT_EQ(marks, stamped) << trial << " " << radius;
    }
  }
}

using CombineTest = SelectionFixture;

// The box is captured by value because the returned function outlives the parameter.
CoverageSpans Box(const CanvasRect& box) {
  return [box](const CanvasRect& clip, const SpanSink& span) { ForEachRectangleSpan(box, clip, span); };
}

TEST_F(CombineTest, ModesCombineTheShapeWithTheSelection) {
  // Add keeps feathered values outside the shape and sets 100 inside it.
  Install({2, 2, 8, 8}, {30});
  ASSERT_TRUE(CombineSelection(Doc(), {6, 6, 12, 10}, Box({6, 6, 12, 10}), CombineMode::Add, QStringLiteral("选区")));
  EXPECT_EQ(Rect(), (CanvasRect{2, 2, 12, 10}));
  EXPECT_EQ(Value(3, 3), 30);
  EXPECT_EQ(Value(7, 7), 100);
  // The new rectangle is the union of both boxes, so it also takes in corners that belong to
  // neither. They must read 0.
  EXPECT_EQ(Value(10, 3), 0);
  EXPECT_EQ(LastCode(), kChangedSelection);
  // Subtract and intersect keep the old rectangle or the overlap.
  ASSERT_TRUE(CombineSelection(Doc(), {0, 0, 5, 20}, Box({0, 0, 5, 20}), CombineMode::Subtract, QStringLiteral("选区")));
  // Columns 2 to 4 are now empty, yet the rectangle is not shrunk to what is left.
  EXPECT_EQ(Rect(), (CanvasRect{2, 2, 12, 10}));
  EXPECT_EQ(Value(3, 3), 0);
  EXPECT_EQ(Value(6, 3), 30);
  ASSERT_TRUE(CombineSelection(Doc(), {6, 0, 9, 20}, Box({6, 0, 9, 20}), CombineMode::Intersect, QStringLiteral("选区")));
  EXPECT_EQ(Rect(), (CanvasRect{6, 2, 9, 10}));
  // Inside the shape the old values survive, 30 here and 100 below, because intersecting does not
  // raise them to 100.
  EXPECT_EQ(Value(6, 3), 30);
  EXPECT_EQ(Value(8, 8), 100);
  EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(CombineTest, NothingLeftSelectedRemovesTheSelectionWithAMessage) {
  struct Case {
    CombineMode mode;
    CanvasRect shape;
  };
  for (const Case c : {Case{CombineMode::Subtract, {0, 0, 20, 16}}, Case{CombineMode::Intersect, {12, 12, 15, 15}},
                       Case{CombineMode::New, {30, 30, 40, 40}}}) {
    // The exact list of messages is compared for each case, so the one from the previous case must
    // be cleared.
    prompt.Reset();
    Install({2, 2, 8, 8}, {100});
    // Ending with nothing selected still counts as success. The history row then names the
    // deselection and not the label passed in.
    ASSERT_TRUE(CombineSelection(Doc(), c.shape, Box(c.shape), c.mode, QStringLiteral("矩形选区")));
    EXPECT_FALSE(CurrentSelection(Doc())) << int(c.mode);
    EXPECT_EQ(LastRow(), QStringLiteral("取消选区"));
    EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("没有选择像素!")});
  }
  // Without a selection the other modes act as new.
  ASSERT_TRUE(CombineSelection(Doc(), {1, 1, 3, 3}, Box({1, 1, 3, 3}), CombineMode::Intersect, QStringLiteral("矩形选区")));
  EXPECT_EQ(Rect(), (CanvasRect{1, 1, 3, 3}));
  EXPECT_EQ(LastCode(), kNewSelection);
  EXPECT_EQ(LastRow(), QStringLiteral("矩形选区"));
}

using WandTest = SelectionFixture;

TEST_F(WandTest, ToleranceContiguityAndTransparency) {
  Make(6, 3);
  LayerPtr layer = Doc().Layers().GetCurrentLayer();
  // Row 0: two islands of red split by a darker red; (5, 0) red but transparent.
  const std::array<uint8_t, 4> red{0, 0, 200, 100}, dark{0, 0, 190, 100};
  // The darker pixel at x = 2 differs by 10 in one channel. Tolerance 0 stops there when
  // contiguous and skips over it when not, while tolerance 10 includes it because the limit itself
  // is allowed. The pixel at x = 5 has the same red but no coverage, so even 255 leaves it out.
  for (int x = 0; x < 6; ++x) SetPixel(*layer, x, 0, x == 2 ? dark : red);
  SetPixel(*layer, 5, 0, {0, 0, 200, 0});
  struct Case {
    int tolerance;
    bool contiguous;
    std::string row0;
  };
  for (const Case& c : {Case{0, true, "##...."}, Case{0, false, "##.##."}, Case{10, true, "#####."},
                       Case{255, false, "#####."}}) {
    const WandCoverage wand(*layer, 0, 0, c.tolerance, c.contiguous);
    ASSERT_TRUE(wand.Valid());
    std::string row0;
    for (int x = 0; x < 6; ++x) row0 += wand.Selected(x, 0) ? '#' : '.';
    EXPECT_EQ(row0, c.row0) << c.tolerance << " " << c.contiguous;
    // White differs from the red by 255 in two channels, so no smaller tolerance can reach the row
    // below.
    EXPECT_EQ(wand.Selected(0, 1), c.tolerance == 255) << "white below";
  }
  EXPECT_FALSE(WandCoverage(*layer, 5, 0, 255, false).Valid());  // transparent sample
  EXPECT_FALSE(WandCoverage(*layer, 6, 0, 255, false).Valid());  // outside the layer
  // The bounds span both islands, including the unselected column 2, and their right and bottom
  // edges are exclusive.
  EXPECT_EQ(WandCoverage(*layer, 0, 0, 0, false).Bounds(), (CanvasRect{0, 0, 5, 1}));
}

}  // namespace
}  // namespace lumaro::testing
