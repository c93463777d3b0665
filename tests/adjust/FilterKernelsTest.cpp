// The neighbourhood filters on small pictures: the blur, sharpen, mosaic,
// noise and noise-reduction rules at the edge cases that tell a right rule
// from a near one, the window sums against a direct count, and the same
// bytes from one worker as from two.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "adjust/filters/AddNoise.h"
#include "adjust/filters/BoxFilters.h"
#include "adjust/filters/GaussianBlur.h"
#include "adjust/filters/Mosaic.h"
#include "adjust/filters/SpeckFilter.h"
#include "adjust/filters/TentFilters.h"
#include "adjust/filters/WindowSums.h"

namespace lumaro {
namespace {

using Pixel = std::array<uint8_t, 4>;  // B, G, R, coverage

// A picture of width x height pixels, rows in storage order.
struct Picture {
  Picture(int w, int h, Pixel fill = {0, 0, 0, 0}) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) Set(x, y, fill);
  }
  void Set(int x, int y, Pixel p) { std::copy(p.begin(), p.end(), pixels.begin() + 4 * (int64_t(y) * width + x)); }
  Pixel At(int x, int y) const {
    const uint8_t* p = pixels.data() + 4 * (int64_t(y) * width + x);
    return {p[0], p[1], p[2], p[3]};
  }
  RowRect Rect() const { return {width, height}; }
  RowPlane<const uint8_t> Read() const { return {pixels.data(), 4 * int64_t(width)}; }
  int width, height;
  std::vector<uint8_t> pixels;
};

FilterPlanes Planes(const Picture& in, Picture& out) {
  return {in.Rect(), in.Read(), {out.pixels.data(), 4 * int64_t(out.width)}};
}

Picture Filtered(const Picture& in, const std::function<void(const FilterPlanes&)>& filter) {
  Picture out(in.width, in.height, {0xEE, 0xEE, 0xEE, 0xEE});
  filter(Planes(in, out));
  return out;
}

Picture RandomPicture(int w, int h, uint32_t seed) {
  std::mt19937 random(seed);
  Picture picture(w, h);
  for (uint8_t& byte : picture.pixels) byte = uint8_t(random());
  for (size_t i = 3; i < picture.pixels.size(); i += 4) picture.pixels[i] = uint8_t(random() % 3 == 0 ? 0 : random() % 101);
  return picture;
}

TEST(WindowSumsTest, MatchADirectCountOfTheClippedWindowForOneAndTwoWorkers) {
  const Picture picture = RandomPicture(23, 17, 3);
  for (int radius : {0, 1, 4, 30}) {
    for (int workers : {1, 2}) {
      ForEachWindowRow(picture.Rect(), picture.Read(), radius, workers, [&](int y, const WindowRow& sums) {
        for (int x = 0; x < picture.width; ++x) {
          int positions = 0, opaque = 0, coverage = 0, blue = 0;
          for (int v = std::max(0, y - radius); v <= std::min(picture.height - 1, y + radius); ++v)
            for (int u = std::max(0, x - radius); u <= std::min(picture.width - 1, x + radius); ++u) {
              const Pixel p = picture.At(u, v);
              ++positions;
              coverage += p[3];
              if (p[3] > 0) ++opaque, blue += p[0];
            }
          ASSERT_EQ(sums.positions[x], positions);
          ASSERT_EQ(sums.opaque[x], opaque);
          ASSERT_EQ(sums.coverage[x], coverage);
          ASSERT_EQ(sums.blue[x], blue) << radius << " " << x << "," << y;
        }
      });
    }
  }
}

TEST(FilterKernelsTest, OneWorkerAndTwoGiveTheSameBytes) {
  const Picture picture = RandomPicture(41, 29, 5);
  const std::vector<std::function<void(const FilterPlanes&, int)>> filters = {
      [](const FilterPlanes& p, int w) { BoxBlurPixels(p, 3, w); },
      [](const FilterPlanes& p, int w) { SharpenPixels(p, 1, 10, w); },
      [](const FilterPlanes& p, int w) { SpeckFilterPixels(p, 1, w); },
      [](const FilterPlanes& p, int w) { GaussianBlurPixels(p, 7, w); },
      [](const FilterPlanes& p, int w) { MosaicPixels(p, 4, w); },
  };
  for (size_t i = 0; i < filters.size(); ++i) {
    const Picture one = Filtered(picture, [&](const FilterPlanes& p) { filters[i](p, 1); });
    const Picture two = Filtered(picture, [&](const FilterPlanes& p) { filters[i](p, 2); });
    EXPECT_EQ(one.pixels, two.pixels) << "filter " << i;
  }
  const LargeBuffer one = TentBlurPixels(picture.Rect(), picture.Read(), 5, 1);
  const LargeBuffer two = TentBlurPixels(picture.Rect(), picture.Read(), 5, 2);
  ASSERT_TRUE(one && two);
  EXPECT_TRUE(std::equal(one.data(), one.data() + one.size(), two.data()));
}

TEST(GaussianBlurTest, ALonePixelKeepsItsColourAndNeighboursWeighByTheGaussian) {
  // Position 10 (sigma 1): a lone opaque pixel has no covered neighbour.
  Picture lone(3, 3);
  lone.Set(1, 1, {200, 100, 50, 100});
  EXPECT_EQ(Filtered(lone, [](const FilterPlanes& p) { GaussianBlurPixels(p, 10); }).At(1, 1), (Pixel{200, 100, 50, 100}));
  // Between two covered neighbours of 0 the centre keeps w0 / (w0 + 2 w1), w1 / w0 = e^-0.5.
  Picture row(3, 1, {0, 0, 0, 100});
  row.Set(1, 0, {200, 200, 200, 100});
  const double share = 1.0 / (1.0 + 2.0 * std::exp(-0.5));
  const Pixel out = Filtered(row, [](const FilterPlanes& p) { GaussianBlurPixels(p, 10); }).At(1, 0);
  EXPECT_EQ(out[0], uint8_t(200 * share));
  EXPECT_EQ(out[3], 100);
}

TEST(BoxFiltersTest, BlurAveragesCoveredColoursAndAllCoverage) {
  // A 3 x 1 row: covered 90, uncovered, covered 30 -> the middle takes (90 + 30) / 2
  // with coverage (100 + 0 + 100) / 3.
  Picture row(3, 1);
  row.Set(0, 0, {90, 90, 90, 100});
  row.Set(2, 0, {30, 30, 30, 100});
  const Picture out = Filtered(row, [](const FilterPlanes& p) { BoxBlurPixels(p, 1); });
  EXPECT_EQ(out.At(1, 0), (Pixel{60, 60, 60, 66}));
  EXPECT_EQ(out.At(0, 0), (Pixel{90, 90, 90, 50}));
  // No coverage in the window: all four bytes 0.
  Picture empty(4, 4, {7, 7, 7, 0});
  EXPECT_EQ(Filtered(empty, [](const FilterPlanes& p) { BoxBlurPixels(p, 1); }).At(2, 2), (Pixel{0, 0, 0, 0}));
}

TEST(BoxFiltersTest, SharpenLeavesAUniformAreaAndItsBorderAlone) {
  const Picture uniform(6, 5, {40, 80, 120, 100});
  EXPECT_EQ(Filtered(uniform, [](const FilterPlanes& p) { SharpenPixels(p, 1, 10); }).pixels, uniform.pixels);
  // A brighter centre moves further from its neighbours' mean.
  Picture spot(3, 3, {100, 100, 100, 100});
  spot.Set(1, 1, {110, 100, 100, 100});
  // c * n - S = 110 * 9 - (800 + 110) = 80; 110 + 80 * 10 / 100 = 118.
  EXPECT_EQ(Filtered(spot, [](const FilterPlanes& p) { SharpenPixels(p, 1, 10); }).At(1, 1)[0], 118);
}

TEST(SpeckFilterTest, LoneSpecksGoAndLinesOfThreeStay) {
  struct Case {
    std::vector<int> specks;  // columns of (200, 0, 0) pixels on row 3
    std::vector<int> replaced;
    std::vector<int> kept;
  };
  for (const Case& c : {Case{{3}, {3}, {}}, Case{{3, 4}, {3, 4}, {}}, Case{{2, 3, 4}, {2, 4}, {3}}}) {
    Picture picture(8, 7, {10, 10, 10, 100});
    for (int x : c.specks) picture.Set(x, 3, {0, 0, 200, 100});
    const Picture out = Filtered(picture, [](const FilterPlanes& p) { SpeckFilterPixels(p); });
    for (int x : c.kept) EXPECT_EQ(out.At(x, 3), (Pixel{0, 0, 200, 100})) << x;
    if (c.specks.size() == 1) {
      EXPECT_EQ(out.At(3, 3), (Pixel{10, 10, 10, 100}));
    }
    for (int x : c.replaced) EXPECT_NE(out.At(x, 3)[2], 200) << x;
  }
  // Transparent pixels in the window lower the coverage of an opaque one.
  Picture edge(3, 3, {10, 10, 10, 100});
  edge.Set(0, 0, {0, 0, 0, 0});
  EXPECT_EQ(Filtered(edge, [](const FilterPlanes& p) { SpeckFilterPixels(p); }).At(1, 1)[3], 800 / 9);
}

TEST(MosaicTest, CellsRunFromTheFirstStoredRowAndColumn) {
  // 5 x 5 with cell size 2: full cells, a 2 x 1 top band, a 1 x 2 right band, a 1 x 1 corner.
  Picture picture(5, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) picture.Set(x, y, {uint8_t(10 * x + y), 0, 0, uint8_t(x == 4 && y == 4 ? 0 : 100)});
  const Picture out = Filtered(picture, [](const FilterPlanes& p) { MosaicPixels(p, 2); });
  EXPECT_EQ(out.At(1, 1), (Pixel{5, 0, 0, 100}));       // (0 + 1 + 10 + 11) / 4
  EXPECT_EQ(out.At(3, 4), (Pixel{29, 0, 0, 100}));      // top band cell: (24 + 34) / 2
  EXPECT_EQ(out.At(4, 1), (Pixel{40, 0, 0, 100}));      // right band cell: (40 + 41) / 2
  EXPECT_EQ(out.At(4, 4), (Pixel{0, 0, 0, 0}));         // the corner's only pixel has no coverage
  const Pixel old{100, 100, 100, 100};
  Pixel mosaic{0, 0, 0, 50};
  WeightMosaicPixel(old.data(), mosaic.data(), 50);
  // R = 25; over a covered old pixel: coverage 25 + 75 * 100 / 100, colours half way.
  EXPECT_EQ(mosaic, (Pixel{50, 50, 50, 100}));
  Pixel onClear{0, 0, 0, 50};
  const Pixel clear{9, 9, 9, 0};
  WeightMosaicPixel(clear.data(), onClear.data(), 50);
  EXPECT_EQ(onClear, (Pixel{0, 0, 0, 25}));
}

TEST(AddNoiseTest, PaletteDrawsAndAmountZero) {
  const auto colour = NoisePalette(false);
  EXPECT_EQ(colour[25 * 4 + 5 * 2 + 1], 64u | 128u << 8 | 255u << 16 | 100u << 24);
  const auto grey = NoisePalette(true);
  EXPECT_EQ(grey[9], 234u | 234u << 8 | 234u << 16 | 100u << 24);
  EXPECT_EQ(grey[10], 0u);
  struct Fixed : RandomNumbers {
    void Seed(uint32_t) override {}
    int Next() override { return values[i++ % values.size()]; }
    std::vector<int> values{125, 149, 150, 3};
    size_t i = 0;
  } fixed;
  EXPECT_EQ(DrawNoise(fixed, 4, false), (std::vector<int8_t>{-1, -1, 0, 3}));
  const Picture picture = RandomPicture(4, 3, 9);
  const std::vector<int8_t> draws(12, 5);
  EXPECT_EQ(Filtered(picture, [&](const FilterPlanes& p) { AddNoisePixels(p, {}, draws.data(), false, 0); }).pixels,
            picture.pixels);
  // Amount 50 halves the way to the noise colour (entry 5: red 0, green 64, blue 0).
  const Picture grey50(1, 1, {100, 100, 100, 100});
  const std::vector<int8_t> one(1, 5);
  EXPECT_EQ(Filtered(grey50, [&](const FilterPlanes& p) { AddNoisePixels(p, {}, one.data(), false, 50); }).At(0, 0),
            (Pixel{50, 82, 50, 100}));
}

TEST(TwoBlurTest, MediumGreyAndLimitsOnASpeck) {
  // (10, 10, 10) all round, one pixel with red 210: radius 3 gives red 32 and
  // radius 7 red 14 at that pixel.
  Picture picture(41, 41, {10, 10, 10, 100});
  picture.Set(20, 20, {10, 10, 210, 100});
  const LargeBuffer small = TentBlurPixels(picture.Rect(), picture.Read(), 3);
  const LargeBuffer large = TentBlurPixels(picture.Rect(), picture.Read(), 7);
  const size_t at = 4 * (20 * 41 + 20);
  EXPECT_EQ(small.data()[at + 2], 32);
  EXPECT_EQ(large.data()[at + 2], 14);
  const Picture medium = Filtered(picture, [&](const FilterPlanes& p) { TwoBlurPixels(p, small.data(), large.data(), 10, 3); });
  EXPECT_EQ(medium.At(20, 20), (Pixel{10, 10, 14, 100}));
  // A white speck differs in all three: kept by the limit 3, replaced by the grey filter's 4.
  Picture white(41, 41, {10, 10, 10, 100});
  white.Set(20, 20, {210, 210, 210, 100});
  const auto s = TentBlurPixels(white.Rect(), white.Read(), 3);
  const auto t = TentBlurPixels(white.Rect(), white.Read(), 7);
  EXPECT_EQ(Filtered(white, [&](const FilterPlanes& p) { TwoBlurPixels(p, s.data(), t.data(), 10, 3); }).At(20, 20),
            (Pixel{210, 210, 210, 100}));
  EXPECT_EQ(Filtered(white, [&](const FilterPlanes& p) { TwoBlurPixels(p, s.data(), t.data(), 10, 4); }).At(20, 20),
            (Pixel{14, 14, 14, 100}));
}

TEST(TentFiltersTest, SharpenFromBlurWeighsTheSelection) {
  Picture picture(1, 1, {120, 120, 120, 100});
  const std::vector<uint8_t> blurred{100, 100, 100, 100};
  // d = 20, amount 50: m = 100 gives 130, m = 50 gives 120 + 50 * 50 * 20 / 10000 = 125, m = 0 keeps 120.
  for (const auto& [m, want] : std::vector<std::pair<int, int>>{{100, 130}, {50, 125}, {0, 120}}) {
    const uint8_t value = uint8_t(m);
    const Picture out = Filtered(picture, [&](const FilterPlanes& p) {
      SharpenFromBlur(p, {&value, 1}, blurred.data(), 50);
    });
    EXPECT_EQ(out.At(0, 0)[0], want) << m;
  }
}

TEST(FilterWeightingTest, CoverageRule) {
  struct Case {
    Pixel old, fresh;
    int m;
    Pixel want;
  };
  for (const Case& c : {Case{{10, 10, 10, 100}, {50, 50, 50, 100}, 100, {50, 50, 50, 100}},
                        Case{{10, 10, 10, 100}, {50, 50, 50, 100}, 0, {10, 10, 10, 100}},
                        Case{{10, 10, 10, 100}, {50, 50, 50, 0}, 50, {10, 10, 10, 100}},
                        Case{{10, 10, 10, 0}, {50, 50, 50, 60}, 50, {50, 50, 50, 60}},
                        Case{{10, 10, 10, 100}, {50, 50, 50, 60}, 50, {30, 30, 30, 80}}}) {
    Pixel out = c.fresh;
    WeightCoveragePixel(c.old.data(), out.data(), c.m);
    EXPECT_EQ(out, c.want) << c.m;
  }
}

}  // namespace
}  // namespace lumaro
