#include "adjust/LevelThumbs.h"

#include <gtest/gtest.h>

namespace lumaro {
namespace {

using T = LevelThumbs;

TEST(LevelThumbsTest, APressPicksTheNearestThumbByTheBarsRules) {
  struct Case {
    bool input;
    int value;
    T::Thumb picked;
  };
  for (const Case c : {Case{true, 60, T::kBlack},    // 60 from black, 67 from the middle
                       Case{true, 64, T::kMiddle},   // 63 from the middle, 64 from black
                       Case{true, 191, T::kWhite},   // as near the middle as white: white
                       Case{true, 190, T::kMiddle},
                       Case{false, 127, T::kBlack},  // a tie on the output bar: black
                       Case{false, 128, T::kWhite}}) {
    EXPECT_EQ(T(c.input).Pick(c.value), c.picked) << c.input << " " << c.value;
  }
}

TEST(LevelThumbsTest, InputThumbsKeepTheMiddleStrictlyBetweenAndAtItsRatio) {
  T bar(true);
  ASSERT_TRUE(bar.Press(100));  // the middle
  EXPECT_DOUBLE_EQ(bar.Ratio(), 100.0 / 255);
  bar.Drag(300);
  EXPECT_EQ(bar.Value(T::kMiddle), 254);
  bar.Drag(100);
  bar.Release();

  ASSERT_TRUE(bar.Press(20));  // black; the middle follows at its ratio
  EXPECT_EQ(bar.Value(T::kBlack), 20);
  EXPECT_EQ(bar.Value(T::kMiddle), 20 + static_cast<int>(235 * (100.0 / 255)));
  bar.Drag(255);  // black stops where the middle still fits
  EXPECT_LT(bar.Value(T::kBlack), bar.Value(T::kMiddle));
  EXPECT_LT(bar.Value(T::kMiddle), bar.Value(T::kWhite));
  EXPECT_EQ(bar.Value(T::kWhite), 255);
  EXPECT_FALSE(bar.Drag(255));  // nothing further
  bar.Release();
}

TEST(LevelThumbsTest, TheOutputThumbsMayCross) {
  T bar(false);
  bar.Press(0);
  bar.Drag(200);
  bar.Release();
  bar.Press(255);
  EXPECT_EQ(bar.Picked(), T::kWhite);
  bar.Drag(10);
  const LevelsSettings s = LevelsFromThumbs(T(true), bar);
  EXPECT_EQ(s.outputBlack, 200);
  EXPECT_EQ(s.outputWhite, 10);
  EXPECT_EQ(s.inputMiddle, 127);
}

TEST(LevelThumbsTest, TheGammaBoxReadsOneNearTheMiddle) {
  struct Case {
    int middle;
    double gamma;
  };
  // Black 0 and white 200: r = middle / 200.
  for (const Case c : {Case{100, 1.0}, Case{98, 1.0}, Case{102, 1.0}, Case{150, 0.5}, Case{50, 5.5}}) {
    T bar(true);
    bar.Press(255);
    bar.Drag(200);
    bar.Release();
    bar.Press(bar.Value(T::kMiddle));
    bar.Drag(c.middle);
    EXPECT_NEAR(bar.DisplayedGamma(), c.gamma, 1e-9) << c.middle;
  }
}

}  // namespace
}  // namespace lumaro
