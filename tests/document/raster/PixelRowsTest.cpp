// The row conversions take whole rows of any width, including the pixels
// after the last full step of the wide path, with the vector kernels and with
// the scalar ones.
#include <gtest/gtest.h>

#include <vector>

#include "KernelModes.h"
#include "document/raster/PixelRows.h"

namespace lumaro {
namespace {

using testing::KernelModeName;
using testing::KernelModes;
using testing::ScopedKernels;

std::vector<uint8_t> SourceRow(int width) {
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 29 + 7);
  return row;
}

class PixelRowsTest : public ::testing::TestWithParam<bool> {
  ScopedKernels kernels_{GetParam()};
};

TEST_P(PixelRowsTest, EveryWidthConvertsEveryPixel) {
  for (int width = 1; width <= 70; ++width) {
    SCOPED_TRACE(width);
    const std::vector<uint8_t> bgr = SourceRow(width);
    // One byte more on each side, to see that nothing is written outside the row.
    std::vector<uint8_t> bgra(static_cast<size_t>(width) * 4 + 2, 0xEE);
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * 3 + 2, 0xEE);
    BgrToOpaqueBgra(bgr.data(), bgra.data() + 1, width);
    BgrToRgb(bgr.data(), rgb.data() + 1, width);
    EXPECT_EQ(bgra.front(), 0xEE);
    EXPECT_EQ(bgra.back(), 0xEE);
    EXPECT_EQ(rgb.front(), 0xEE);
    EXPECT_EQ(rgb.back(), 0xEE);
    for (int x = 0; x < width; ++x) {
      const uint8_t* s = bgr.data() + 3 * x;
      const uint8_t* l = bgra.data() + 1 + 4 * x;
      const uint8_t* t = rgb.data() + 1 + 3 * x;
      ASSERT_EQ(l[0], s[0]) << x;
      ASSERT_EQ(l[1], s[1]) << x;
      ASSERT_EQ(l[2], s[2]) << x;
      ASSERT_EQ(l[3], 100) << x;
      ASSERT_EQ(t[0], s[2]) << x;
      ASSERT_EQ(t[1], s[1]) << x;
      ASSERT_EQ(t[2], s[0]) << x;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, PixelRowsTest, KernelModes(), KernelModeName);

}  // namespace
}  // namespace lumaro
