// The dab: its mask for hard, soft and tiny brushes, the rectangle it covers
// and the spacing of dabs along a stroke.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tools/brush/DabMask.h"

using namespace lumaro;

namespace {

TEST(DabMaskTest, HardBrushIsAnUnblurredDiscAroundTheCentre) {
  const DabMask mask = BuildDabMask(10, 100, 100);
  ASSERT_EQ(mask.size, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool inside = std::hypot(x - 5, y - 5) <= 5.0;
      EXPECT_EQ(mask.At(x, y), inside ? 100 : 0) << x << "," << y;
    }
  // The disc reaches the left and top edges but not the corners.
  EXPECT_EQ(mask.At(0, 5), 100);
  EXPECT_EQ(mask.At(5, 0), 100);
  EXPECT_EQ(mask.At(0, 0), 0);
}

TEST(DabMaskTest, SoftBrushIsHalfAgainAsLargeWithATentBlurredRim) {
  // Diameter 10, hardness 0: size 15, inner radius 3.75, a tent of length 4,
  // which spreads the disc (columns 4..10 of the centre row) by 3 pixels.
  const DabMask mask = BuildDabMask(10, 0, 100);
  ASSERT_EQ(mask.size, 15);
  EXPECT_EQ(mask.At(0, 7), 0);
  EXPECT_GT(mask.At(1, 7), 0);
  EXPECT_EQ(mask.At(14, 7), 0);
  EXPECT_GT(mask.At(13, 7), 0);
  for (int x = 1; x <= 7; ++x) {
    EXPECT_LE(mask.At(x - 1, 7), mask.At(x, 7)) << x;  // rising to the centre
    EXPECT_EQ(mask.At(x, 7), mask.At(14 - x, 7)) << x;
    EXPECT_NEAR(mask.At(7, x), mask.At(x, 7), 1) << x;  // rows are blurred before columns
  }
  EXPECT_LT(mask.At(7, 7), 100);  // the corners of the tent's reach lie outside the disc
  EXPECT_GT(mask.At(7, 7), 90);
}

TEST(DabMaskTest, SizesOpacityAndTheTwoPixelBrush) {
  // A hard brush of diameter 2 covers the whole 2 x 2 square, not only the
  // three pixels within a pixel of the centre.
  const DabMask two = BuildDabMask(2, 100, 60);
  ASSERT_EQ(two.size, 2);
  EXPECT_EQ(two.values, (std::vector<uint8_t>{60, 60, 60, 60}));
  EXPECT_EQ(BuildDabMask(1, 0, 100).size, 1);
  EXPECT_EQ(BuildDabMask(1, 0, 100).values, std::vector<uint8_t>{100});
  EXPECT_EQ(BuildDabMask(500, 0, 100).size, kMaxDabSize);
  EXPECT_EQ(BuildDabMask(9999, -5, 100).size, kMaxDabSize);  // limited
  const DabMask half = BuildDabMask(20, 50, 40);
  EXPECT_EQ(half.size, 25);
  EXPECT_EQ(*std::max_element(half.values.begin(), half.values.end()), 40);
  const DabMask none = BuildDabMask(20, 100, 0);
  EXPECT_EQ(std::count(none.values.begin(), none.values.end(), 0), 400);
}

TEST(DabMaskTest, RectangleAndSpacing) {
  struct Case {
    int size;
    CanvasRect rect;
  };
  for (const Case& c : {Case{1, {5, 7, 6, 8}}, Case{3, {4, 6, 7, 9}}, Case{10, {1, 3, 11, 13}},
                        Case{15, {-2, 0, 13, 15}}})
    EXPECT_EQ(DabRect(5, 7, c.size), c.rect) << c.size;
  EXPECT_DOUBLE_EQ(DabSpacing(15), 3.75);
  EXPECT_DOUBLE_EQ(DabSpacing(3), 1.0);
  EXPECT_DOUBLE_EQ(DabSpacing(1), 1.0);
  EXPECT_DOUBLE_EQ(DabSpacing(750), 187.5);
}

}  // namespace
