// The healing solver on small pictures: what it leaves unchanged (a uniform
// area, a source equal to the target, a source without pixels), a blemish
// on a gradient healed from a clean part of it, the selection's weighting,
// transparent target pixels, and every pixel against a plain walk of the
// rows, columns and diagonals on a random picture, on one and on several
// threads.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "LayerPixels.h"
#include "ToolHostFixture.h"
#include "pixel/RowRanges.h"
#include "selection/SelectionMask.h"
#include "tools/brush/HealingSolver.h"

using namespace lumaro;
using namespace lumaro::testing;

namespace {

// Small enough to compare pixel by pixel, and wider than high, so that a swap of x and y would
// show.
constexpr int kWidth = 48;
constexpr int kHeight = 40;
using Pixel = std::array<uint8_t, 4>;
// What the StrokeLayer holds before the healing, so that a kept value shows.
constexpr uint8_t kPainted = 0xA5;

// Compares squares, so no rounding enters and a pixel exactly at the radius belongs to the disc:
// radius 3 around {34, 20} takes in {37, 20}, since 9 <= 9, but not {37, 21}, where 10 > 9.
bool InDisc(int x, int y, PixelPoint centre, int radius) {
  const int dx = x - centre.x, dy = y - centre.y;
  return dx * dx + dy * dy <= radius * radius;
}

// Each helper opens the stroke through a new Canvas(), so the tests rely on the bytes outlasting
// it: Paint writes them, Heal replaces the colours, and StrokeAt reads the outcome.
class HealingSolverTest : public ToolHostFixture {
 protected:
  HealingSolverTest() : ToolHostFixture(kWidth, kHeight, FullSizeView(kWidth, kHeight)) {}
  // Paints coverage 0 everywhere while the mask and the base fixture still exist, because Paint
  // needs both to build its canvas.
  ~HealingSolverTest() override {
    ClearStroke();
  }

  LayerPtr Current() { return document.Layers().GetCurrentLayer(); }
  void Fill(const std::function<Pixel(int, int)>& pixel) {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) SetPixel(*Current(), x, y, pixel(x, y));
  }
  Pixel Layer(int x, int y) { return PixelAt(*Current(), x, y); }
  // A selection over rect with the values given.
  void Select(const CanvasRect& rect, const std::function<int(int, int)>& value) {
    mask = NewMaskRecord(document.Layers(), rect);
    ASSERT_TRUE(mask);
    const MaskPixels pixels(*mask);
    // Rows are asked for by document y, but the bytes of a row start at rect.left: with left = 5,
    // the pixel at x = 5 is byte 0.
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x) pixels.Row(y)[x - rect.left] = uint8_t(value(x, y));
  }
  // Built anew for each use, so that it picks up whatever mask holds at that moment. The check is
  // an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
  StrokeCanvas Canvas() {
    StrokeCanvas canvas;
    canvas.store = &workspace.Store();
    canvas.width = kWidth;
    canvas.height = kHeight;
    canvas.workBuffer = workspace.EnsureWorkBuffer(kWidth, kHeight);
    canvas.layer = Current();
    canvas.selection = mask;
    EXPECT_TRUE(canvas.Resolve());
    return canvas;
  }
  // Paints the region (coverage 1..100) with a placeholder value.
  void Paint(const std::function<int(int, int)>& coverage) {
    const StrokeCanvas canvas = Canvas();
    const StrokeRows rows(canvas);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        // A stroke pixel is five bytes: the coverage, then blue, green, red and alpha.
        uint8_t* bytes = rows.Stroke(y) + 5 * x;
        bytes[0] = uint8_t(coverage(x, y));
        // Where the coverage is 0 the colour bytes become 0 too, so an unpainted pixel is five
        // zeros and a stray write to it can be detected.
        std::memset(bytes + 1, bytes[0] ? kPainted : 0, 4);
      }
  }
  void PaintDisc(PixelPoint centre, int radius) {
    Paint([&](int x, int y) { return InDisc(x, y, centre, radius) ? 100 : 0; });
  }
  bool Heal(const CanvasRect& area, HealingSource source, int workers = kRowWorkers) {
    const StrokeCanvas canvas = Canvas();
    const StrokeRows rows(canvas);
    return HealStroke(rows, area, source, workers);
  }
  std::array<uint8_t, 5> StrokeAt(int x, int y) {
    const StrokeCanvas canvas = Canvas();
    const StrokeRows rows(canvas);
    std::array<uint8_t, 5> bytes{};
    std::memcpy(bytes.data(), rows.Stroke(y) + 5 * x, 5);
    return bytes;
  }
  Pixel Healed(int x, int y) {
    const std::array<uint8_t, 5> bytes = StrokeAt(x, y);
    return Pixel{bytes[1], bytes[2], bytes[3], bytes[4]};
  }
  // Row by row, so the pixel x, y is found at y * kWidth + x.
  std::vector<std::array<uint8_t, 5>> StrokeBytes() {
    std::vector<std::array<uint8_t, 5>> bytes;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) bytes.push_back(StrokeAt(x, y));
    return bytes;
  }
  void ClearStroke() {
    Paint([](int, int) { return 0; });
  }

  // Null stands for no selection. Select sets it and Canvas hands it on, so a test that wants an
  // unselected healing after a selected one has to reset it first.
  LayerPtr mask;
};

const CanvasRect kDocument{0, 0, kWidth, kHeight};

TEST_F(HealingSolverTest, WhatNeedsNoHealingStaysAsItIs) {
  // A uniform layer healed from an identical place; a random layer healed
  // from itself (J + I - H = J), transparent and half-transparent pixels
  // included, with the region reaching the document's edges.
  std::mt19937 random(7);
  std::vector<Pixel> noise(kWidth * kHeight);
  for (Pixel& p : noise) {
    const uint32_t bits = random();
    // About one pixel in five is transparent; the others get an alpha from 1 to 100, as 1 + n %
    // 100 cannot give 0.
    p = Pixel{uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits % 5 == 0 ? 0 : 1 + (bits >> 24) % 100)};
  }
  const auto middle = [](int x, int y) { return InDisc(x, y, {24, 20}, 9); };
  // The first disc would span x from -2 and y up to 42, so it is cut by the left and the bottom
  // edge of the document.
  const auto edges = [](int x, int y) { return InDisc(x, y, {10, 30}, 12) || InDisc(x, y, {30, 12}, 9); };
  struct Case {
    const char* name;
    std::function<Pixel(int, int)> layer;
    std::function<bool(int, int)> region;
    PixelPoint offset;
  };
  const Case cases[] = {
      {"uniform", [](int, int) { return Pixel{40, 90, 200, 100}; }, middle, {-12, 3}},
      {"uniform, half transparent", [](int, int) { return Pixel{40, 90, 200, 50}; }, middle, {12, -2}},
      {"random, from itself", [&](int x, int y) { return noise[size_t(y * kWidth + x)]; }, edges, {0, 0}},
  };
  for (const Case& c : cases) {
    Fill(c.layer);
    // A coverage of 60 rather than 100 shows that the healing neither changes the coverage nor
    // scales the colour by it.
    Paint([&](int x, int y) { return c.region(x, y) ? 60 : 0; });
    ASSERT_TRUE(Heal(kDocument, HealingSource{c.offset, {}}));
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const std::array<uint8_t, 5> bytes = StrokeAt(x, y);
        if (bytes[0] == 0) {
          ASSERT_EQ(bytes, (std::array<uint8_t, 5>{})) << c.name << " " << x << "," << y;
          continue;
        }
        ASSERT_EQ(bytes[0], 60);
        ASSERT_EQ(Healed(x, y), Layer(x, y)) << c.name << " " << x << "," << y;
      }
    ClearStroke();
  }
}

TEST_F(HealingSolverTest, ABlemishOnAGradientHealsFromACleanPartOfIt) {
  struct Case {
    const char* name;
    std::function<Pixel(int, int)> layer;
    PixelPoint spot, offset;
  };
  // The offset leads from a target pixel to its source pixel: {34, 20} with {-20, 1} reads around
  // {14, 21}. There blue is 52 where the target needs 99, so a mere copy would fail. The source
  // discs of radius 7 do not touch the blemish.
  const Case cases[] = {
      {"horizontal", [](int x, int) { return Pixel{uint8_t(20 + 7 * x / 3), uint8_t(200 - 3 * x), 128, 100}; },
       {34, 20}, {-20, 1}},
      {"vertical", [](int, int y) { return Pixel{uint8_t(30 + 5 * y / 2), 90, uint8_t(240 - 4 * y), 100}; },
       {24, 27}, {3, -16}},
  };
  for (const Case& c : cases) {
    Fill(c.layer);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (InDisc(x, y, c.spot, 3)) SetPixel(*Current(), x, y, Pixel{0, 0, 255, 100});
    // The painted disc has to be wider than the blemish: the smoothed target is spanned between
    // the pixels at the rim of the region, and with radius 7 around 3 these are clean gradient.
    PaintDisc(c.spot, 7);
    ASSERT_TRUE(Heal(kDocument, HealingSource{c.offset, {}}));
    int worst = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        if (!InDisc(x, y, c.spot, 7)) continue;
        const Pixel healed = Healed(x, y), clean = c.layer(x, y);
        for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(healed[k] - clean[k]));
        ASSERT_EQ(healed[3], 100);
      }
    // One step of difference is allowed because the smoothed values come from integer divisions.
    EXPECT_LE(worst, 1) << c.name;
    ClearStroke();
  }
}

TEST_F(HealingSolverTest, ASourceWithoutPixelsKeepsTheTarget) {
  // Transparent source pixels, and a source beyond the layer's edge.
  struct Case {
    PixelPoint offset;
    bool transparentSource;
  };
  // The first offset moves the target disc onto {10, 20}, inside the transparent disc of radius 8.
  // The second moves its rows 14 to 26 to -16 to -4, above the layer.
  const Case cases[] = {{{-25, 0}, true}, {{0, -30}, false}};
  for (const Case& c : cases) {
    Fill([&](int x, int y) {
      const bool source = c.transparentSource && InDisc(x, y, {10, 20}, 8);
      // 7 * x passes 255 from x = 37 on and wraps in the byte, which does no harm: the colours
      // only have to differ from the placeholder.
      return Pixel{uint8_t(7 * x), uint8_t(5 * y), 99, uint8_t(source ? 0 : 100)};
    });
    PaintDisc({35, 20}, 6);
    ASSERT_TRUE(Heal(kDocument, HealingSource{c.offset, {}}));
    for (int y = 14; y <= 26; ++y)
      for (int x = 29; x <= 41; ++x)
        if (InDisc(x, y, {35, 20}, 6)) {
          ASSERT_EQ(Healed(x, y), Layer(x, y)) << x << "," << y;
        }
    ClearStroke();
  }
}

TEST_F(HealingSolverTest, TheSelectionWeightsTheHealing) {
  // A grey target healed with a checked texture; one target pixel is
  // transparent and takes the source pixel itself.
  constexpr PixelPoint kSpot{34, 20};
  constexpr PixelPoint kHole{35, 21};
  constexpr PixelPoint kOffset{-22, 2};
  // The target disc covers x from 28 to 40, so its source lies at 6 to 18, wholly in the checked
  // part. The hole's source is {13, 23}, an even square: {140, 110, 90, 80}.
  Fill([&](int x, int y) {
    if (x == kHole.x && y == kHole.y) return Pixel{1, 2, 3, 0};
    if (x < 20) return ((x + y) % 2 ? Pixel{100, 150, 60, 80} : Pixel{140, 110, 90, 80});
    return Pixel{120, 130, 75, 100};
  });
  PaintDisc(kSpot, 6);
  const CanvasRect area{28, 14, 41, 27};
  // Healed without a mask first; the results below are derived from this one.
  ASSERT_TRUE(Heal(area, HealingSource{kOffset, {}}));
  std::vector<Pixel> full;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) full.push_back(Healed(x, y));
  const Pixel source = Layer(kHole.x + kOffset.x, kHole.y + kOffset.y);
  EXPECT_EQ(full[size_t((kHole.y - area.top) * area.Width() + kHole.x - area.left)], source);

  struct Case {
    int value;
    PixelPoint shift;  // the mask lies this far before the area
  };
  const Case cases[] = {{0, {0, 0}}, {50, {0, 0}}, {100, {0, 0}}, {50, {-9, 4}}};
  for (const Case& c : cases) {
    // The mask covers the area only; every other place reads 0.
    const CanvasRect at{area.left - c.shift.x, area.top - c.shift.y, area.right - c.shift.x, area.bottom - c.shift.y};
    // The area's pixel x, y reads the mask at x - shift.x, y - shift.y. For the shift {-9, 4} the
    // area's corner {28, 14} reads {37, 10}, the corner of the mask.
    Select(at, [&](int, int) { return c.value; });
    // The previous healing has replaced the colours, so the placeholder is put back; otherwise its
    // result could pass for this one's.
    PaintDisc(kSpot, 6);
    ASSERT_TRUE(Heal(area, HealingSource{kOffset, c.shift}));
    int changed = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) {
        if (!InDisc(x, y, kSpot, 6)) continue;
        const Pixel d = Layer(x, y), r = full[size_t((y - area.top) * area.Width() + x - area.left)];
        Pixel expected = r;
        if (x == kHole.x && y == kHole.y) {
          // The colour stays that of the source and only the alpha is weighted: 80 at a selection
          // of 50 gives 40.
          expected[3] = uint8_t(source[3] * c.value / 100);
        } else {
          // The division truncates toward zero: from 120 to 107 at 50 is 120 - 6 = 114. Mixing
          // from the finished bytes is exact here because these mid tones never reach the limits 0
          // and 255; PlainHealing has to mix before it limits.
          for (int k = 0; k < 3; ++k) expected[k] = uint8_t(d[k] + (r[k] - d[k]) * c.value / 100);
          changed += r != d;
        }
        ASSERT_EQ(Healed(x, y), expected) << c.value << " " << x << "," << y;
      }
    // Guards against an empty comparison: if the full healing equalled the layer, any weighting
    // would match.
    EXPECT_GT(changed, 50);
    mask.reset();
  }
}

// The solver written as plain walks over the document: what the strips and
// threads of the solver must give pixel for pixel.
class PlainHealing {
 public:
  PlainHealing(const std::function<const Pixel*(int, int)>& layer, const std::function<bool(int, int)>& region,
               const CanvasRect& area)
      : layer_(layer), region_(region), area_(area) {}

  // The result is source + smoothed target - smoothed source, so the source gives the texture and
  // the target the tone: 140 + 99 - 130 = 109. A null selection counts as 100 everywhere, and
  // pixels outside the region stay zero.
  std::vector<Pixel> Heal(PixelPoint o, const std::function<int(int, int)>* selection) {
    std::vector<Pixel> straight, diagonal;
    Smooth({0, 0}, straight, diagonal);
    std::vector<Pixel> target(Size());
    // Averaged before the second Smooth, which overwrites both pictures with those of the source.
    for (size_t i = 0; i < target.size(); ++i) target[i] = Mean(straight[i], diagonal[i]);
    Smooth(o, straight, diagonal);
    std::vector<Pixel> result(Size());
    for (int y = area_.top; y < area_.bottom; ++y)
      for (int x = area_.left; x < area_.right; ++x) {
        if (!region_(x, y)) continue;
        const size_t i = Index(x, y);
        const Pixel* source = layer_(x + o.x, y + o.y);
        const Pixel d = *layer_(x, y);
        const Pixel h = Mean(straight[i], diagonal[i]);
        const int v = selection ? (*selection)(x, y) : 100;
        Pixel& out = result[i];
        // Without a source pixel the target is kept whatever the selection says, so this case
        // comes before the others.
        if (!source || (*source)[3] == 0) {
          out = d;
        } else if (target[i][3] > 0) {
          out = d;
          if (v == 0) continue;
          for (int k = 0; k < 3; ++k) {
            int value = (*source)[k] + target[i][k] - h[k];
            // Mixed before limiting, which gives other values than the reverse: d = 200 and value
            // = 300 at 50 give 250, whereas limiting to 255 first would give 227.
            if (v < 100) value = d[k] + (value - d[k]) * v / 100;
            out[k] = uint8_t(std::clamp(value, 0, 255));
          }
        } else {
          out = *source;
          out[3] = uint8_t(out[3] * v / 100);
        }
      }
    return result;
  }

 private:
  size_t Size() const { return size_t(area_.Width()) * size_t(area_.Height()); }
  size_t Index(int x, int y) const { return size_t(y - area_.top) * size_t(area_.Width()) + size_t(x - area_.left); }
  // The alpha only marks whether a smoothed value exists. Looking at b alone is enough, as
  // straight starts as a copy of diagonal and Walk never turns a zero alpha into another or back.
  static Pixel Mean(const Pixel& a, const Pixel& b) {
    return Pixel{uint8_t((a[0] + b[0]) / 2), uint8_t((a[1] + b[1]) / 2), uint8_t((a[2] + b[2]) / 2),
                 uint8_t(b[3] ? 100 : 0)};
  }
  bool Opaque(int x, int y) const {
    const Pixel* p = layer_(x, y);
    return p && (*p)[3] > 0;
  }

  // Prepares the border pixels of the region, then spans lines between the ends of each run: rows
  // and columns in straight, the two slopes in diagonal. Pixels left at alpha 0 interrupt the
  // lines.
  void Smooth(PixelPoint o, std::vector<Pixel>& straight, std::vector<Pixel>& diagonal) {
    diagonal.assign(Size(), Pixel{});
    for (int y = area_.top; y < area_.bottom; ++y)
      for (int x = area_.left; x < area_.right; ++x) {
        if (!region_(x, y) || !Opaque(x + o.x, y + o.y)) continue;
        const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
        bool border = x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1;
        int sum[4] = {}, count = 0;
        for (int k = 0; k < 4; ++k) {
          // The area is tested first because region_ may index an array without a bounds check,
          // and nx or ny can be -1 here.
          const bool inRegion = area_.Contains(nx[k], ny[k]) && region_(nx[k], ny[k]);
          if (!inRegion || !Opaque(nx[k] + o.x, ny[k] + o.y)) border = true;
          // A neighbour outside the region makes this pixel a border but still counts in its mean,
          // if it is opaque and within the document.
          if (!kDocument.Contains(nx[k], ny[k]) || !Opaque(nx[k] + o.x, ny[k] + o.y)) continue;
          for (int c = 0; c < 4; ++c) sum[c] += (*layer_(nx[k] + o.x, ny[k] + o.y))[c];
          ++count;
        }
        Pixel value = *layer_(x + o.x, y + o.y);
        if (border)
          for (int c = 0; c < 4; ++c) value[c] = uint8_t((sum[c] + value[c]) / (count + 1));
        diagonal[Index(x, y)] = value;
      }
    straight = diagonal;
    const int w = area_.Width(), h = area_.Height();
    const int l = area_.left, t = area_.top, b = area_.bottom - 1, r = area_.right - 1;
    // The first pass of each picture overwrites the inside of a run and the second averages with
    // what it finds, so their order cannot be swapped.
    for (int y = t; y <= b; ++y) Walk(straight, {l, y}, {1, 0}, false, false);
    for (int x = l; x <= r; ++x) Walk(straight, {x, b}, {0, -1}, true, false);
    for (int k = 0; k < w; ++k) Walk(diagonal, {l + k, b}, {1, -1}, false, false);
    for (int k = 1; k < h; ++k) Walk(diagonal, {l, b - k}, {1, -1}, false, false);
    for (int k = 0; k < w; ++k) Walk(diagonal, {l + k, b}, {-1, -1}, true, true);
    // Starts at k = 1 because the corner's line was walked in the loop before; walking it again
    // would average it twice.
    for (int k = 1; k < h; ++k) Walk(diagonal, {r, b - k}, {-1, -1}, true, true);
  }
  // One line from start in steps of step while in the area.
  void Walk(std::vector<Pixel>& image, PixelPoint start, PixelPoint step, bool average, bool fromLast) {
    std::vector<Pixel*> line;
    for (PixelPoint p = start; area_.Contains(p.x, p.y); p = {p.x + step.x, p.y + step.y})
      line.push_back(&image[Index(p.x, p.y)]);
    const int n = int(line.size());
    // Handles one run of pixels with non-zero alpha at a time; first moves on in the body, past a
    // gap or past the whole run.
    for (int first = 0; first < n;) {
      if ((*line[size_t(first)])[3] == 0) {
        ++first;
        continue;
      }
      int last = first;
      while (last + 1 < n && (*line[size_t(last + 1)])[3] != 0) ++last;
      // The end a line is counted from decides the rounding. Between 10 and 15 the middle pixel is
      // 10 + 2 = 12 from the first end, but 15 - 2 = 13 from the last.
      const Pixel from = fromLast ? *line[size_t(last)] : *line[size_t(first)];
      const Pixel to = fromLast ? *line[size_t(first)] : *line[size_t(last)];
      // The ends of a run keep their values. A run of one or two pixels has nothing in between, so
      // the division by last - first never meets 0.
      for (int i = first + 1; i < last; ++i) {
        const double share = fromLast ? double(last - i) / double(last - first) : double(i - first) / double(last - first);
        Pixel& p = *line[size_t(i)];
        for (int c = 0; c < 3; ++c) {
          const int value = from[c] + int(std::trunc((to[c] - from[c]) * share));
          p[c] = uint8_t(average ? (value + p[c]) / 2 : value);
        }
        p[3] = 100;
      }
      first = last + 1;
    }
  }

  std::function<const Pixel*(int, int)> layer_;
  // Asked only about places inside the area.
  std::function<bool(int, int)> region_;
  CanvasRect area_;
};

TEST_F(HealingSolverTest, EveryPixelIsThatOfPlainWalksOnAnyNumberOfThreads) {
  std::mt19937 random(2024);
  std::vector<Pixel> pixels(kWidth * kHeight);
  for (Pixel& p : pixels) {
    const uint32_t bits = random();
    p = Pixel{uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits % 7 == 0 ? 0 : 1 + (bits >> 24) % 100)};
  }
  Fill([&](int x, int y) { return pixels[size_t(y * kWidth + x)]; });
  std::vector<int> values(kWidth * kHeight);
  // A third of the values are forced to 100, so that fully selected pixels are as well represented
  // as partly selected ones.
  for (int& v : values) v = int(random() % 3 == 0 ? 100 : random() % 101);
  const auto layer = [&](int x, int y) { return kDocument.Contains(x, y) ? &pixels[size_t(y * kWidth + x)] : nullptr; };

  // Ragged regions of two blobs with holes, painted beyond the area too;
  // the source partly beyond the layer.
  struct Case {
    CanvasRect area;
    PixelPoint blob1, blob2;
    int radius1, radius2;
    PixelPoint offset, shift;
  };
  // In the third case both discs of radius 40 around {20, 20} reach past every corner of the
  // document, so the region is the whole area but for the random holes.
  const Case cases[] = {
      {{0, 0, 37, 33}, {6, 28}, {28, 8}, 14, 12, {9, -4}, {-3, 2}},  // against the left and top edges
      {{5, 3, 47, 40}, {20, 30}, {40, 10}, 15, 9, {-7, -11}, {4, 0}},  // against the bottom edge
      {{3, 5, 40, 38}, {20, 20}, {20, 20}, 40, 40, {2, 1}, {0, 0}},    // the whole area
  };
  const CanvasRect selected{5, 3, 38, 31};
  for (const Case& c : cases) {
    std::vector<int> coverage(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if ((InDisc(x, y, c.blob1, c.radius1) || InDisc(x, y, c.blob2, c.radius2)) && random() % 9 != 0)
          coverage[size_t(y * kWidth + x)] = 1 + int(random() % 100);
    Paint([&](int x, int y) { return coverage[size_t(y * kWidth + x)]; });
    const std::vector<std::array<uint8_t, 5>> painted = StrokeBytes();
    const auto region = [&](int x, int y) { return coverage[size_t(y * kWidth + x)] != 0; };
    // The mask's values are laid out in its own coordinates, so the shift is taken off before the
    // lookup, and a place beyond the mask counts as unselected.
    const std::function<int(int, int)> selection = [&](int x, int y) {
      const int sx = x - c.shift.x, sy = y - c.shift.y;
      return selected.Contains(sx, sy) ? values[size_t(sy * kWidth + sx)] : 0;
    };
    for (bool withSelection : {false, true}) {
      mask.reset();
      if (withSelection) Select(selected, [&](int x, int y) { return values[size_t(y * kWidth + x)]; });
      const std::vector<Pixel> expected =
          PlainHealing(layer, region, c.area).Heal(c.offset, withSelection ? &selection : nullptr);
      for (int workers : {1, 2, 3}) {
        // Painted again for each number of threads, so that each run has to produce the whole
        // result itself.
        Paint([&](int x, int y) { return coverage[size_t(y * kWidth + x)]; });
        ASSERT_TRUE(Heal(c.area, HealingSource{c.offset, withSelection ? c.shift : PixelPoint{}}, workers));
        for (int y = 0; y < kHeight; ++y)
          for (int x = 0; x < kWidth; ++x) {
            // Starts from the painted bytes, placeholder included, so a write outside the area or
            // the region fails; inside, only the four colour bytes are replaced and the coverage
            // must stay.
            std::array<uint8_t, 5> want = painted[size_t(y * kWidth + x)];
            if (want[0] != 0 && c.area.Contains(x, y)) {
              const Pixel& p = expected[size_t(y - c.area.top) * size_t(c.area.Width()) + size_t(x - c.area.left)];
              std::memcpy(want.data() + 1, p.data(), 4);
            }
            ASSERT_EQ(StrokeAt(x, y), want) << c.area.left << " " << withSelection << " " << workers << " " << x
                                            << "," << y;
          }
      }
    }
  }
}

}  // namespace
