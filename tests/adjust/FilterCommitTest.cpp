// A filter committed to a layer: a layer grown around its old rectangle reads
// transparent pixels there, and a mask that covers part of the layer settles
// each pixel by the filter's rule with 0 outside it.
#include <gtest/gtest.h>

#include "LayersFixture.h"
#include "adjust/filters/BoxFilters.h"
#include "adjust/filters/FilterCommit.h"
#include "selection/SelectionMask.h"

namespace lumaro::testing {
namespace {

class FilterCommitTest : public LayersFixture {
 protected:
  void SetUp() override {
    LayersFixture::SetUp();
    host.width = 16;
    host.height = 16;
  }
  static FilterKernel BoxBlur(int radius) {
    return [radius](const FilterPlanes& planes, const RowPlane<const uint8_t>&) { BoxBlurPixels(planes, radius); };
  }
};

TEST_F(FilterCommitTest, AGrownLayerReadsNothingAroundTheOldOne) {
  LayerPtr layer = AddFilled(3, 3, 10, 10, 0x00406080u, 100);
  MakeCurrent(layer);
  LayerPtr grown = manager.BeginEditRect(2, 2, 14, 14, LayerType::Pixel);
  ASSERT_TRUE(grown);
  ASSERT_EQ(ApplyFilterToLayer(store, *layer, *grown, nullptr, BoxBlur(1), WeightCoveragePixel), 1);
  // The new corner sees one covered pixel of four; the new edge three of six;
  // the old corner four of nine; the middle all nine.
  EXPECT_EQ(PixelAt(*grown, 2, 2), (std::array<uint8_t, 4>{0x40, 0x60, 0x80, 25}));
  EXPECT_EQ(PixelAt(*grown, 2, 7)[3], 50);
  EXPECT_EQ(PixelAt(*grown, 3, 3)[3], 44);
  EXPECT_EQ(PixelAt(*grown, 8, 8), (std::array<uint8_t, 4>{0x40, 0x60, 0x80, 100}));
  manager.EndEdit(1, QStringLiteral("模糊"));
}

TEST_F(FilterCommitTest, TheMaskSettlesEachPixelAndNothingMovesOutsideIt) {
  LayerPtr layer = AddFilled(0, 0, 16, 16, 0x00000000u, 100);
  SetPixel(*layer, 8, 8, {200, 200, 200, 100});
  MakeCurrent(layer);
  LayerPtr mask = NewMaskRecord(manager, CanvasRect{8, 8, 10, 10});
  ASSERT_TRUE(mask);
  {
    MaskPixels values(*mask);
    values.Row(8)[0] = 100;  // (8, 8)
    values.Row(9)[0] = 50;   // (8, 9)
  }
  LayerPtr copy = manager.BeginEdit();
  ASSERT_TRUE(copy);
  ASSERT_EQ(ApplyFilterToLayer(store, *layer, *copy, mask.get(), BoxBlur(1), WeightCoveragePixel), 1);
  EXPECT_EQ(PixelAt(*copy, 8, 8)[0], 200 / 9);             // fully selected
  EXPECT_EQ(PixelAt(*copy, 8, 9)[0], (200 / 9) * 50 / 100);  // half way from 0
  EXPECT_EQ(PixelAt(*copy, 7, 8)[0], 0);                   // outside the mask
  EXPECT_EQ(PixelAt(*copy, 9, 8)[0], 0);                   // in the mask at 0
  manager.EndEdit(0);
}

}  // namespace
}  // namespace lumaro::testing
