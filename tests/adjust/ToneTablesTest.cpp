// The tables and per-pixel rules of the adjustments.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "adjust/ChannelTableOperation.h"
#include "adjust/ColorAdjustments.h"
#include "adjust/Histograms.h"
#include "adjust/ShadowsHighlights.h"
#include "adjust/ToneTables.h"

namespace lumaro::testing {
namespace {

using Pixel = std::array<uint8_t, 4>;

// One pixel through an operation, with selection value m (-1: no selection).
Pixel ApplyOne(const RowOperation& operation, Pixel in, int m = -1) {
  Pixel out{};
  const uint8_t value = uint8_t(std::max(m, 0));
  operation.Apply(PixelRow{in.data(), m < 0 ? nullptr : &value, out.data(), 1});
  return out;
}

TEST(ToneTables, Levels) {
  EXPECT_EQ(LevelsTable({}), IdentityTable());

  // Output black 255 and white 0 invert, within the step of the two halves.
  const ToneTable inverted = LevelsTable({0, 127, 255, 255, 0});
  EXPECT_EQ(inverted[0], 255);
  EXPECT_EQ(inverted[255], 0);
  for (int v = 0; v < 256; ++v) EXPECT_LE(std::abs(inverted[size_t(v)] - (255 - v)), 1) << v;

  // Input 10 / 127 / 240: clipped below and above, the middle to the middle.
  const ToneTable levels = LevelsTable({10, 127, 240, 0, 255});
  EXPECT_EQ(levels[9], 0);
  EXPECT_EQ(levels[241], 255);
  EXPECT_EQ(levels[127], 127);
  EXPECT_EQ(levels[68], 63);  // 255 * 58 / 117 * 0.5 = 63.2

  // The middle thumb on the black one: that level takes the output black.
  EXPECT_EQ(LevelsTable({50, 50, 200, 0, 255})[50], 0);
}

TEST(ToneTables, BrightnessContrast) {
  EXPECT_EQ(BrightnessContrastTable(0, 0), IdentityTable());
  const ToneTable contrast = BrightnessContrastTable(0, 100);
  for (int t = 0; t < 256; ++t) {
    const int expected = t < 100 ? 0 : t > 155 ? 255 : (t - 100) * 255 / 55;
    EXPECT_EQ(contrast[size_t(t)], expected) << t;
  }
  const ToneTable bright = BrightnessContrastTable(50, -100);
  EXPECT_EQ(bright[250], (255 + 100) * 255 / 455);  // clamped to 255 before the contrast
  EXPECT_EQ(bright[0], (50 + 100) * 255 / 455);
}

TEST(ToneTables, WeightingByTheSelection) {
  // Levels and Curves weight with k = 0.01f: m = 100 stops one step short
  // of a table one above; the integer weighting does not.
  ToneTable up = IdentityTable();
  for (int v = 0; v < 255; ++v) up[size_t(v)] = v + 1;
  const ChannelTableOperation curve(up, TableWeighting::SinglePercent);
  const ChannelTableOperation integer(up, TableWeighting::Integer);
  EXPECT_EQ(ApplyOne(curve, {40, 50, 60, 100}), (Pixel{41, 51, 61, 100}));
  EXPECT_EQ(ApplyOne(curve, {40, 50, 60, 100}, 100), (Pixel{40, 50, 60, 100}));
  EXPECT_EQ(ApplyOne(integer, {40, 50, 60, 100}, 100), (Pixel{41, 51, 61, 100}));

  // Value 50 moves half way, truncated toward the old value; 0 keeps it.
  const ChannelTableOperation invert(InvertTable(), TableWeighting::SinglePercent);
  EXPECT_EQ(ApplyOne(invert, {10, 100, 200, 70}, 50), (Pixel{127, 127, 128, 70}));
  EXPECT_EQ(ApplyOne(invert, {10, 100, 200, 70}, 0), (Pixel{10, 100, 200, 70}));
}

TEST(ColorAdjustments, PixelRules) {
  const struct {
    const char* what;
    std::shared_ptr<RowOperation> operation;
    Pixel in;
    int m;
    Pixel out;
  } cases[] = {
      {"desaturate", std::make_shared<DesaturateOperation>(), {10, 20, 30, 100}, -1, {20, 20, 20, 100}},
      {"desaturate keeps transparent", std::make_shared<DesaturateOperation>(), {10, 20, 30, 0}, -1, {10, 20, 30, 0}},
      {"desaturate half", std::make_shared<DesaturateOperation>(), {10, 20, 30, 100}, 50, {15, 20, 25, 100}},
      {"invert", std::make_shared<ChannelTableOperation>(InvertTable(), TableWeighting::Integer, true),
       {0, 128, 255, 100}, -1, {255, 127, 0, 100}},
      {"invert keeps transparent", std::make_shared<ChannelTableOperation>(InvertTable(), TableWeighting::Integer, true),
       {0, 128, 255, 0}, 100, {0, 128, 255, 0}},
      {"invert half", std::make_shared<ChannelTableOperation>(InvertTable(), TableWeighting::Integer, true),
       {0, 128, 255, 100}, 50, {127, 128, 128, 100}},
      // -100 gives the integer grey mean. Around the integer mean 30 without a
      // selection, the real mean 30.33 with one (also at m = 100).
      {"saturation -100", std::make_shared<SaturationOperation>(-100), {10, 20, 60, 100}, -1, {30, 30, 30, 100}},
      {"saturation -90", std::make_shared<SaturationOperation>(-90), {10, 20, 61, 100}, -1, {29, 30, 33, 100}},
      {"saturation -90 selected", std::make_shared<SaturationOperation>(-90), {10, 20, 61, 100}, 100, {28, 29, 33, 100}},
      {"saturation unselected", std::make_shared<SaturationOperation>(-100), {10, 20, 60, 100}, 0, {10, 20, 60, 100}},
      // +50 is the amount 100: twice the distance from the mean, clamped.
      {"saturation +50", std::make_shared<SaturationOperation>(50), {10, 20, 60, 100}, -1, {0, 10, 90, 100}},
  };
  for (const auto& c : cases) EXPECT_EQ(ApplyOne(*c.operation, c.in, c.m), c.out) << c.what;
}

TEST(ColorAdjustments, ColorBalance) {
  EXPECT_EQ(BalanceOffsets(0), ToneTable{});
  const ToneTable offsets = BalanceOffsets(100);
  EXPECT_EQ(offsets[0], 0);
  EXPECT_EQ(*std::max_element(offsets.begin(), offsets.end()), 34);  // 3 * 77 * 4 / 27 at t = 1/3
  EXPECT_EQ(BalanceOffsets(250), BalanceOffsets(200));

  // Cyan-red +100: A = 100, B = C = -100 - red rises, green and blue fall by the same offsets.
  const std::array<ToneTable, 3> tables = ColorBalanceTables({100, 0, 0});
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(tables[2][size_t(i)], std::min(255, i + offsets[size_t(i)])) << i;
    EXPECT_EQ(tables[1][size_t(i)], std::max(0, i - offsets[size_t(i)])) << i;
    EXPECT_EQ(tables[0][size_t(i)], tables[1][size_t(i)]) << i;
  }
  const std::array<ToneTable, 3> centre = ColorBalanceTables({});
  for (const ToneTable& table : centre) EXPECT_EQ(table, IdentityTable());
}

TEST(ShadowsHighlights, Stretch) {
  Histogram two{};
  two[50] = 1000;
  two[150] = 1000;
  const ToneTable stretch = StretchTable(two);
  EXPECT_EQ(stretch[49], 0);
  EXPECT_EQ(stretch[50], 0);
  EXPECT_EQ(stretch[100], 128);  // 127.5 + 0.5
  EXPECT_EQ(stretch[150], 255);
  EXPECT_EQ(stretch[151], 255);

  // A thousandth at either end is cut off.
  Histogram spread{};
  spread[0] = 1;
  spread[20] = 3000;
  spread[200] = 3000;
  spread[255] = 5;
  EXPECT_EQ(StretchTable(spread)[20], 0);
  EXPECT_EQ(StretchTable(spread)[200], 255);

  // Low = high: that level maps to 0, every level above it to 255.
  Histogram one{};
  one[100] = 5000;
  const ToneTable flat = StretchTable(one);
  EXPECT_EQ(flat[100], 0);
  EXPECT_EQ(flat[101], 255);
  EXPECT_EQ(flat[0], 0);
}

TEST(ShadowsHighlights, CurvesAndRule) {
  EXPECT_EQ(ShadowOffsets(0, 0), ToneTable{});
  const ToneTable lift = ShadowCurve(50);
  EXPECT_EQ(lift[0], 0);
  EXPECT_GT(*std::max_element(lift.begin(), lift.end()), 0);
  // The highlights' curve is the shadows' one mirrored and negated.
  const ToneTable lower = ShadowOffsets(0, 50);
  for (int c = 0; c < 256; ++c) EXPECT_EQ(lower[size_t(c)], -lift[size_t(255 - c)]) << c;
  EXPECT_EQ(ShadowCurve(150), ShadowCurve(100));

  ShadowsHighlightsRule rule{IdentityTable(), {}};
  rule.offsets[40] = 20;
  rule.offsets[60] = -20;
  const uint8_t pixel[4] = {40, 10, 20, 100};  // blue is the largest channel
  uint8_t out[4];
  const uint8_t bright[3] = {80, 0, 0};
  rule.Apply(pixel, bright, false, 100, out);  // M = 20 / 80
  EXPECT_EQ((Pixel{out[0], out[1], out[2], out[3]}), (Pixel{50, 12, 25, 100}));
  // A blurred value of 0 counts as 1: a positive offset is capped at M = 1 ...
  const uint8_t dark[3] = {0, 0, 0};
  rule.Apply(pixel, dark, false, 100, out);
  EXPECT_EQ((Pixel{out[0], out[1], out[2], out[3]}), (Pixel{80, 20, 40, 100}));
  // ... a negative one darkens to black, under a partial selection too.
  const uint8_t dim[4] = {60, 10, 20, 100};
  rule.Apply(dim, dark, false, 100, out);
  EXPECT_EQ((Pixel{out[0], out[1], out[2], out[3]}), (Pixel{0, 0, 0, 100}));
  rule.Apply(dim, dark, true, 50, out);
  EXPECT_EQ((Pixel{out[0], out[1], out[2], out[3]}), (Pixel{0, 0, 0, 100}));
  // A transparent pixel under a partial selection, and m = 0, keep their colour.
  const uint8_t clear[4] = {40, 10, 20, 0};
  rule.Apply(clear, bright, true, 50, out);
  EXPECT_EQ((Pixel{out[0], out[1], out[2], out[3]}), (Pixel{40, 10, 20, 0}));
  rule.Apply(pixel, bright, true, 0, out);
  EXPECT_EQ((Pixel{out[0], out[1], out[2], out[3]}), (Pixel{40, 10, 20, 100}));
}

TEST(ShadowsHighlights, LiftingShadowsNeverDarkensAPixel) {
  // The stretch of a picture whose darkest thousandth is at 13 and brightest
  // at 250: levels up to 13 become 0. Dark pixels in a bright neighbourhood
  // get little lift, so the stretch alone would darken them.
  Histogram sum{};
  sum[13] = 1000;
  sum[250] = 1000;
  const ToneTable stretch = StretchTable(sum);
  ASSERT_EQ(stretch[13], 0);
  ASSERT_LT(stretch[22], 22);
  const uint8_t bright[3] = {250, 250, 250};
  struct Case {
    int shadows, highlights;
    bool selection;
    int m;
    bool neverDarker;
  };
  const Case cases[] = {
      {50, 0, false, 100, true},  {100, 0, false, 100, true}, {1, 0, true, 50, true},
      {0, 0, false, 100, false},   // the stretch alone, as the dialog's neutral settings give it
      {0, 50, false, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.shadows << " " << c.highlights << " m " << c.m);
    ShadowsHighlightsRule rule{stretch, {}};
    rule.SetOffsets(ShadowOffsets(c.shadows, c.highlights));
    bool darker = false;
    for (int level = 0; level < 256; ++level) {
      const uint8_t pixel[4] = {uint8_t(level), uint8_t(level / 2), uint8_t(level / 3), 100};
      uint8_t out[4];
      rule.Apply(pixel, bright, c.selection, c.m, out);
      for (int k = 0; k < 3; ++k) darker = darker || out[k] < pixel[k];
      if (c.neverDarker) {
        for (int k = 0; k < 3; ++k) ASSERT_GE(out[k], pixel[k]) << level;
      }
    }
    if (!c.neverDarker) {
      EXPECT_TRUE(darker);
    }
  }
}

TEST(Histograms, RowStep) {
  const struct {
    int width, height, step;
  } cases[] = {{1025, 10, 2}, {1024, 3000, 2}, {512, 1024, 2}, {512, 1600, 3}, {10, 10, 1}, {513, 1, 1}};
  for (const auto& c : cases) EXPECT_EQ(HistogramRowStep(c.width, c.height), c.step) << c.width << "x" << c.height;
}

}  // namespace
}  // namespace lumaro::testing
