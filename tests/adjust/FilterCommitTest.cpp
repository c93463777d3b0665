// A filter committed to a layer: a layer grown around its old rectangle reads
// transparent pixels there, and a mask that covers part of the layer settles
// each pixel by the filter's rule with 0 outside it.
#include <gtest/gtest.h>

#include "LayersFixture.h"
#include "adjust/filters/BoxFilters.h"
#include "adjust/filters/FilterCommit.h"
#include "adjust/filters/FilterPreview.h"
#include "layers/LayerRowSource.h"

#include <random>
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

// At zoom 1 the preview of the visible area shows what the commit stores,
// with and without a feathered (partial) selection.
TEST_F(FilterCommitTest, PreviewAtZoomOneEqualsTheCommit) {
  LayerPtr layer = AddFilled(0, 0, 16, 16, 0, 100);
  std::mt19937 random(3);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      SetPixel(*layer, x, y, {uint8_t(random()), uint8_t(random()), uint8_t(random()), uint8_t(random() % 101)});
  MakeCurrent(layer);
  LayerPtr mask = NewMaskRecord(manager, CanvasRect{2, 3, 14, 13});
  ASSERT_TRUE(mask);
  {
    MaskPixels values(*mask);
    for (int y = 3; y < 13; ++y)
      for (int x = 2; x < 14; ++x) values.Row(y)[x - 2] = uint8_t(random() % 101);
  }
  const CanvasRect area{4, 4, 12, 12};
  for (const Layer* selection : {static_cast<const Layer*>(nullptr), static_cast<const Layer*>(mask.get())}) {
    LayerPtr copy = manager.BeginEdit();
    ASSERT_TRUE(copy);
    ASSERT_EQ(ApplyFilterToLayer(store, *layer, *copy, selection, BoxBlur(2), WeightCoveragePixel), 1);
    std::optional<LayerRowSource> maskRows;
    if (selection) maskRows = LayerRowSource::Of(store, *selection);
    FilterPreview preview(store, *LayerRowSource::Of(store, *layer), maskRows, area, 1.0, 2);
    preview.Update(BoxBlur(2), WeightCoveragePixel);
    std::vector<int> columns;
    for (int x = area.left; x < area.right; ++x) columns.push_back(x);
    for (int y = area.top; y < area.bottom; ++y) {
      std::vector<uint8_t> shown(columns.size() * 4);
      preview.ReadRow(y, columns.data(), int(columns.size()), shown.data());
      for (size_t i = 0; i < columns.size(); ++i) {
        const auto stored = PixelAt(*copy, columns[i], y);
        ASSERT_TRUE(std::equal(stored.begin(), stored.end(), shown.begin() + 4 * i))
            << columns[i] << "," << y << (selection ? " with the mask" : "");
      }
    }
    manager.EndEdit(0);
  }
}

}  // namespace
}  // namespace lumaro::testing
