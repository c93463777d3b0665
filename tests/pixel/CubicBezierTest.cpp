#include "pixel/CubicBezier.h"

#include <gtest/gtest.h>

namespace lumaro {
namespace {

TEST(CubicBezierTest, FindsTheFirstParameterOnTheFineGridThatReachesTheTarget) {
  const CubicBezier line{0, 85, 170, 255};  // x(t) = 255 t
  long double start = 0;
  for (int target : {0, 1, 2, 100, 254, 255}) {
    const auto t = FindBezierParameter(line, target, start);
    ASSERT_TRUE(t.has_value()) << target;
    EXPECT_GE(line.At(*t), target);
    // One fine step earlier does not reach it (unless the search began there).
    if (*t - 0.001L >= start) {
      EXPECT_LT(line.At(*t - 0.001L), target) << target;
    }
    start = NextSearchStart(*t);
  }
}

TEST(CubicBezierTest, ATargetBeyondTheCurveIsNotReached) {
  const CubicBezier line{0, 85, 170, 255};
  EXPECT_FALSE(FindBezierParameter(line, 256, 0).has_value());
  EXPECT_EQ(NextSearchStart(0.0005L), 0);
}

}  // namespace
}  // namespace lumaro
