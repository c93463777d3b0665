// What one dab makes of a pixel with each tool, and the tone curves of dodge
// and burn.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "pixel/LookupTables.h"
#include "tools/brush/DabRules.h"
#include "tools/brush/ToneCurveTable.h"

using namespace lumaro;

namespace {

using Pixel = std::array<uint8_t, 4>;  // B, G, R, A

TEST(DabRulesTest, BrushMixesTheColourByCoverage) {
  const uint32_t red = 0x0000FF;  // 0x00BBGGRR
  Pixel out{};
  const Pixel white{255, 255, 255, 100};
  BrushResult(white.data(), red, 100, out.data());
  EXPECT_EQ(out, (Pixel{0, 0, 255, 100}));
  BrushResult(white.data(), red, 50, out.data());
  EXPECT_EQ(out, (Pixel{127, 127, 254, 100}));  // 127 + 127
  // A half-covered pixel: p = 50 x 50 / 100 = 25, A' = 75.
  const Pixel halfWhite{255, 255, 255, 50};
  BrushResult(halfWhite.data(), red, 50, out.data());
  EXPECT_EQ(out, (Pixel{84, 84, 253, 75}));
  // Absent and transparent pixels take the colour at the coverage.
  BrushResult(nullptr, red, 30, out.data());
  EXPECT_EQ(out, (Pixel{0, 0, 255, 30}));
  const Pixel clear{9, 9, 9, 0};
  BrushResult(clear.data(), red, 30, out.data());
  EXPECT_EQ(out, (Pixel{0, 0, 255, 30}));
}

TEST(DabRulesTest, EraserKeepsTheColourBytes) {
  const Pixel pixel{10, 20, 30, 100};
  Pixel out{};
  EraserResult(pixel.data(), 100, out.data());
  EXPECT_EQ(out, (Pixel{10, 20, 30, 0}));
  EraserResult(pixel.data(), 40, out.data());
  EXPECT_EQ(out, (Pixel{10, 20, 30, 60}));
}

TEST(DabRulesTest, ToneCurvesRiseAndFallTowardTheirRange) {
  const auto highlights = ToneCurveTable(ToneRange::Highlights, false);
  const auto shadows = ToneCurveTable(ToneRange::Shadows, false);
  const auto midtones = ToneCurveTable(ToneRange::Midtones, false);
  EXPECT_LE(highlights[0], 1);
  EXPECT_EQ(highlights[255], 85);
  EXPECT_EQ(shadows[0], 85);
  EXPECT_LE(shadows[255], 1);
  EXPECT_LE(midtones[0], 2);
  EXPECT_LE(midtones[255], 1);
  EXPECT_GT(midtones[100], 40);
  EXPECT_LE(*std::max_element(midtones.begin(), midtones.end()), 70);
  for (int i = 1; i < 256; ++i) {
    EXPECT_GE(highlights[i], highlights[i - 1]) << i;
    EXPECT_LE(shadows[i], shadows[i - 1]) << i;
  }
  // Burn reads its table from the white end.
  EXPECT_EQ(ToneCurveTable(ToneRange::Highlights, true), shadows);
  EXPECT_EQ(ToneCurveTable(ToneRange::Shadows, true), highlights);
  EXPECT_EQ(ToneCurveTable(ToneRange::Midtones, true), midtones);
}

TEST(DabRulesTest, DodgeAndBurnOnBlackAndWhiteInEachRange) {
  const Pixel black{0, 0, 0, 100};
  const Pixel white{255, 255, 255, 100};
  struct Case {
    ToneRange range;
    bool burn;
    const Pixel* pixel;
    int lowest;  // the channel value after a full-coverage dab lies in [lowest, highest]
    int highest;
  };
  const Case cases[] = {
      {ToneRange::Highlights, false, &black, 0, 1},    // dodging black in the highlights: almost nothing
      {ToneRange::Shadows, false, &black, 85, 85},     // in the shadows: up by 85
      {ToneRange::Midtones, false, &black, 0, 2},
      {ToneRange::Highlights, false, &white, 255, 255},
      {ToneRange::Shadows, false, &white, 255, 255},
      {ToneRange::Highlights, true, &white, 170, 170},  // burning white in the highlights: down by 85
      {ToneRange::Shadows, true, &white, 254, 255},
      {ToneRange::Midtones, true, &white, 253, 255},
      {ToneRange::Highlights, true, &black, 0, 0},
      {ToneRange::Shadows, true, &black, 0, 0},
  };
  for (const Case& c : cases) {
    const auto tone = ToneCurveTable(c.range, c.burn);
    Pixel out{};
    if (c.burn)
      BurnResult(c.pixel->data(), tone, 100, out.data());
    else
      DodgeResult(c.pixel->data(), tone, 100, out.data());
    EXPECT_GE(out[0], c.lowest) << int(c.range) << c.burn;
    EXPECT_LE(out[0], c.highest) << int(c.range) << c.burn;
    EXPECT_EQ(out[0], out[2]);
    EXPECT_EQ(out[3], 100);
  }
  // Half coverage dodges black in the shadows by half as much; a transparent
  // pixel stays as it is.
  Pixel out{};
  DodgeResult(black.data(), ToneCurveTable(ToneRange::Shadows, false), 50, out.data());
  EXPECT_EQ(out, (Pixel{42, 42, 42, 100}));
  const Pixel clear{0, 0, 0, 0};
  DodgeResult(clear.data(), ToneCurveTable(ToneRange::Shadows, false), 100, out.data());
  EXPECT_EQ(out, clear);
}

TEST(DabRulesTest, SpongeRemovesOrDoublesTheDistanceFromTheMean) {
  const Pixel pixel{30, 60, 120, 100};  // mean 70
  Pixel out{};
  SpongeResult(pixel.data(), false, 100, out.data());
  EXPECT_EQ(out, (Pixel{70, 70, 70, 100}));
  SpongeResult(pixel.data(), true, 100, out.data());
  EXPECT_EQ(out, (Pixel{0, 50, 170, 100}));  // 70 - 80 is limited to 0
  SpongeResult(pixel.data(), false, 50, out.data());
  EXPECT_EQ(out, (Pixel{50, 65, 95, 100}));
}

TEST(DabRulesTest, SharpenAndBlurLeaveAUniformAreaAlone) {
  const Pixel grey{90, 100, 110, 100};
  std::array<const uint8_t*, 8> around;
  around.fill(grey.data());
  Pixel out{};
  SharpenResult(grey.data(), around, 100, out.data());
  EXPECT_EQ(out, grey);
  BlurResult(grey.data(), grey.data(), around, BlurWeights(100), 100, out.data());
  EXPECT_EQ(out, grey);
  // A bright pixel among darker ones: sharpening lifts it, blurring lowers it.
  const Pixel dark{50, 50, 50, 100};
  const Pixel bright{150, 150, 150, 100};
  around.fill(dark.data());
  SharpenResult(bright.data(), around, 100, out.data());
  EXPECT_EQ(out[0], 255);  // 150 + 800 x 100 / 400, limited
  SharpenResult(bright.data(), around, 10, out.data());
  EXPECT_EQ(out[0], 170);
  BlurResult(bright.data(), bright.data(), around, BlurWeights(100), 100, out.data());
  EXPECT_LT(out[0], 100);
  EXPECT_GT(out[0], 50);
  // Neighbours without coverage take no part; a transparent pixel gives 0.
  around.fill(nullptr);
  SharpenResult(bright.data(), around, 100, out.data());
  EXPECT_EQ(out, bright);
  const Pixel clear{1, 2, 3, 0};
  BlurResult(clear.data(), clear.data(), around, BlurWeights(100), 100, out.data());
  EXPECT_EQ(out, (Pixel{0, 0, 0, 0}));
}

}  // namespace

TEST(DabRulesTest, TheBrushBlendsExactlyAsTheIntegerRuleSays) {
  // Every coverage of the layer pixel and of the dab against the rule with
  // plain divisions, for channel values at the ends and in between.
  const PercentTable& t = GetPercentTable();
  for (int a = 1; a <= 100; ++a)
    for (int e = 1; e <= 100; ++e)
      for (const int x : {0, 1, 99, 128, 254, 255})
        for (const int f : {0, 3, 200, 255}) {
          const std::array<uint8_t, 4> layer{uint8_t(x), uint8_t(255 - x), uint8_t(x / 2), uint8_t(a)};
          const uint32_t colour = uint32_t(f) << 16 | uint32_t(255 - f) << 8 | uint32_t(f / 3);
          std::array<uint8_t, 4> out{};
          BrushResult(layer.data(), colour, e, out.data());
          const int p = t(100 - e, a);
          const int alpha = std::min(100, e + p);
          const int paint[3] = {f, 255 - f, f / 3};
          for (int ch = 0; ch < 3; ++ch)
            ASSERT_EQ(out[size_t(ch)], std::min(255, (t(layer[size_t(ch)], p) + t(paint[ch], e)) * 100 / alpha))
                << a << " " << e << " " << x << " " << f << " " << ch;
          ASSERT_EQ(out[3], alpha);
        }
}
