// The selection weighting: old + (new - old) * m / 100, truncated toward zero
// (toward the old value), for single values and for rows of pixels through a
// row operation.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "pixel/RowOperation.h"
#include "pixel/SelectionWeight.h"

namespace lumaro {
namespace {

TEST(SelectionWeightTest, Table) {
  struct Case {
    int oldValue, newValue, m, want;
  };
  const Case cases[] = {
      {10, 200, 0, 10},     // m = 0 keeps the old value
      {10, 200, 100, 200},  // m = 100 takes the new one
      {10, 200, 50, 105},   {10, 200, 37, 80},  // 190 * 37 / 100 = 70.3
      {200, 10, 37, 130},   // -190 * 37 / 100 = -70.3, truncated to -70
      {200, 10, 50, 105},   {201, 200, 50, 201},  // -0.5 truncates to 0, not -1
      {255, 0, 1, 253},     // -2.55 truncates to -2
      {0, 255, 99, 252},    {77, 77, 37, 77},
      {10, 200, 150, 200},  // above 100 counts as 100
  };
  for (const Case& c : cases)
    EXPECT_EQ(WeightBySelection(c.oldValue, c.newValue, c.m), c.want)
        << c.oldValue << " -> " << c.newValue << " at " << c.m;
}

// Every byte of a pixel, coverage included, is weighted by the pixel's value.
class Inverts : public RowOperation {
 public:
  void Compute(const PixelRow& row) const override {
    for (int i = 0; i < 4 * row.width; ++i)
      row.output[i] = uint8_t(i % 4 == 3 ? 100 - row.source[i] : 255 - row.source[i]);
  }
};

TEST(SelectionWeightTest, RowOperationWeightsEveryByteByItsPixelsValue) {
  const std::vector<uint8_t> source = {10, 200, 0, 30, 10, 200, 0, 30, 10, 200, 0, 30, 10, 200, 0, 30, 10, 200, 0, 30};
  const std::vector<uint8_t> mask = {0, 37, 50, 100, 255};
  std::vector<uint8_t> out(source.size(), 0xEE);
  Inverts().Apply(PixelRow{source.data(), mask.data(), out.data(), 5});
  const std::array<int, 4> inverted = {245, 55, 255, 70};
  for (int i = 0; i < 5; ++i)
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(out[4 * i + k], WeightBySelection(source[4 * i + k], inverted[k], mask[i])) << i << "," << k;
  EXPECT_EQ((std::vector<uint8_t>(out.begin(), out.begin() + 4)), (std::vector<uint8_t>{10, 200, 0, 30}));
  EXPECT_EQ((std::vector<uint8_t>(out.begin() + 4, out.begin() + 8)), (std::vector<uint8_t>{96, 147, 94, 44}));

  // Without a mask everything is selected.
  Inverts().Apply(PixelRow{source.data(), nullptr, out.data(), 5});
  for (int i = 0; i < 5; ++i)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(out[4 * i + k], inverted[k]);
}

}  // namespace
}  // namespace lumaro
