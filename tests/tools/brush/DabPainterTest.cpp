// The dab painter against the plain rule: for a table of brushes (diameter,
// hardness, opacity) and every tool, a sequence of dabs — overlapping ones,
// ones cut by the document's and the layer's edges, ones beyond them, one
// large enough to be shared out among threads — painted by DabPainter and by
// a straightforward pixel-by-pixel form of the rule must give the same
// painted rectangles and counts of pixels touched and leave the same
// StrokeLayer bytes, with and without a feathered selection, on a layer that covers
// only part of the document and holds transparent and partly covered pixels,
// and (for the brush and the clone stamp) on an empty layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "KernelModes.h"
#include "ToolHostFixture.h"
#include "pixel/LookupTables.h"
#include "selection/SelectionMask.h"
#include "tools/brush/DabPainter.h"
#include "tools/brush/StrokeCanvas.h"
#include "tools/brush/ToneCurveTable.h"

using namespace lumaro;
using namespace lumaro::testing;

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;
// The painted layer: beyond the document on the left and at the bottom,
// short of it on the right and at the top.
constexpr CanvasRect kLayerRect{-9, 13, 390, 320};
// The selection: inside the document, values 0..100 with a few above 100.
constexpr CanvasRect kSelectionRect{5, 3, 380, 290};

// A small random number generator, the same on every platform.
struct Random {
  uint32_t state;
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

// The plain rule, one pixel at a time: every result of a dab from the
// StrokeLayer as it was before the dab, then stored.
class PlainPainter {
 public:
  PlainPainter(const DabSettings& settings, const DabMask& mask)
      : settings_(settings), mask_(mask), blur_(settings.opacity) {}

  CanvasRect Paint(const StrokeRows& rows, int cx, int cy) {
    const int s = mask_.size;
    const CanvasRect dab = DabRect(cx, cy, s);
    CanvasRect rect = Intersection(dab, rows.Canvas().Document());
    if (settings_.kind != DabKind::Brush && settings_.kind != DabKind::Clone)
      rect = Intersection(rect, rows.LayerRect());
    if (rect.IsEmpty()) return {};
    const PercentTable& t = GetPercentTable();
    struct Change {
      int x, y;
      uint8_t bytes[5];
    };
    std::vector<Change> changes;
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x) {
        const int m = mask_.At(x - dab.left, y - dab.top);
        if (m == 0) continue;
        const uint8_t* stroke = rows.Stroke(y) + int64_t(x) * kStrokeBytesPerPixel;
        const int c = stroke[0];
        const int grown = std::min(100, m + t(c, 100 - m));
        const int e = rows.HasSelection() ? t(grown, rows.SelectionValue(x, y)) : grown;
        Change change{x, y, {uint8_t(grown)}};
        Result(rows, x, y, c != 0, e, change.bytes + 1);
        changes.push_back(change);
      }
    if (changes.empty()) return {};
    for (const Change& change : changes) {
      uint8_t* pixel = rows.Stroke(change.y) + int64_t(change.x) * kStrokeBytesPerPixel;
      if (pixel[0] == 0) ++touched;
      std::memcpy(pixel, change.bytes, 5);
    }
    return rect;
  }

  int64_t touched = 0;

 private:
  void Result(const StrokeRows& rows, int x, int y, bool covered, int e, uint8_t* out) {
    const uint8_t* layer = rows.Layer(x, y);
    if (e == 0) {
      if (layer)
        std::memcpy(out, layer, 4);
      else
        std::memset(out, 0, 4);
      return;
    }
    static constexpr int kDx[8] = {-1, 1, 0, 0, -1, 1, -1, 1};
    static constexpr int kDy[8] = {0, 0, -1, 1, -1, -1, 1, 1};
    std::array<const uint8_t*, 8> neighbours{};
    switch (settings_.kind) {
      case DabKind::Brush:
        return BrushResult(layer, settings_.colour, e, out);
      case DabKind::Eraser:
        return EraserResult(layer, e, out);
      case DabKind::Dodge:
        return DodgeResult(layer, settings_.tone, e, out);
      case DabKind::Burn:
        return BurnResult(layer, settings_.tone, e, out);
      case DabKind::SpongeAdd:
      case DabKind::SpongeRemove:
        return SpongeResult(layer, settings_.kind == DabKind::SpongeAdd, e, out);
      case DabKind::Blur:
        for (int i = 0; i < 8; ++i) {
          const int nx = x + kDx[i], ny = y + kDy[i];
          if (!rows.Canvas().Document().Contains(nx, ny)) continue;
          const uint8_t* painted = rows.Stroke(ny) + int64_t(nx) * kStrokeBytesPerPixel + 1;
          const uint8_t* below = rows.Layer(nx, ny);
          neighbours[size_t(i)] = painted[3] > 0 ? painted : below && below[3] > 0 ? below : nullptr;
        }
        return BlurResult(layer, covered ? rows.Stroke(y) + int64_t(x) * kStrokeBytesPerPixel + 1 : layer, neighbours,
                          blur_, e, out);
      case DabKind::Sharpen:
        for (int i = 0; i < 8; ++i) {
          const uint8_t* n = rows.Layer(x + kDx[i], y + kDy[i]);
          neighbours[size_t(i)] = n && n[3] > 0 ? n : nullptr;
        }
        return SharpenResult(layer, neighbours, e, out);
      case DabKind::Clone:
      case DabKind::Heal: {
        uint8_t source[4];
        settings_.source->ReadRow(y + settings_.sourceOffset.y, x + settings_.sourceOffset.x, 1, source);
        return CloneResult(layer, source, e, out);
      }
    }
  }

  DabSettings settings_;
  DabMask mask_;
  BlurWeights blur_;
};

struct Brush {
  int diameter, hardness, opacity;
  bool large;  // the last dab with a diameter of 400
};

// Small and large, hard and soft, the special diameters 1 and 2, and no opacity.
constexpr Brush kBrushes[] = {
    {1, 100, 100, false}, {2, 100, 60, false}, {3, 0, 100, false},  {10, 0, 100, false},  {10, 100, 50, true},
    {17, 35, 1, false},   {40, 0, 73, true},   {45, 100, 0, false}, {150, 20, 100, true},
};

// Overlapping dabs, dabs over every edge, a dab wholly outside, and one in
// the middle; the last, for some brushes, with a diameter of 400, which
// shares its rows out among threads.
constexpr PixelPoint kCentres[] = {{30, 40},  {33, 41},  {36, 43},   {36, 43},   {-2, 100}, {399, 299},
                                   {120, -4}, {390, 60}, {-40, -40}, {200, 150}, {202, 152}};
constexpr int kLargeDiameter = 400;

class DabPainterTest : public ToolHostFixture, public ::testing::WithParamInterface<bool> {
 protected:
  DabPainterTest() : ToolHostFixture(kWidth, kHeight, FullSizeView(kWidth, kHeight)), kernels_(GetParam()) {
    Random random{27};
    EXPECT_TRUE(document.ChangeLayers([&](LayerManager& layers) {
      layer_ = layers.MakeLayer(kLayerRect.Width(), kLayerRect.Height(), LayerType::Pixel, 32, true);
      empty_ = layers.MakeLayer(0, 0, LayerType::Empty, 32, true);
      selection_ = NewMaskRecord(layers, kSelectionRect);
      return layer_ && empty_ && selection_;
    }));
    layer_->SetPosition(kLayerRect.left, kLayerRect.top);
    const LayerRows pixels(*layer_);
    for (int y = kLayerRect.top; y < kLayerRect.bottom; ++y)
      for (int x = kLayerRect.left; x < kLayerRect.right; ++x) {
        uint8_t* pixel = pixels.Row(y) + 4 * (x - kLayerRect.left);
        const uint32_t r = random.Next();
        pixel[0] = uint8_t(r), pixel[1] = uint8_t(r >> 8), pixel[2] = uint8_t(x + y);
        // Mostly opaque, some transparent, some partly covered, a few above 100.
        const uint32_t kind = (r >> 16) % 16;
        pixel[3] = kind < 9    ? 100
                   : kind < 11 ? 0
                   : kind < 15 ? uint8_t(1 + (r >> 20) % 99)
                               : uint8_t(101 + (r >> 20) % 155);
      }
    const LayerRows values(*selection_);
    for (int y = kSelectionRect.top; y < kSelectionRect.bottom; ++y)
      for (int x = kSelectionRect.left; x < kSelectionRect.right; ++x) {
        const uint32_t r = random.Next() % 150;
        values.Row(y)[x - kSelectionRect.left] = uint8_t(r < 40 ? 0 : r < 90 ? 100 : r < 148 ? r - 89 : 200);
      }
  }

  StrokeCanvas Canvas(const LayerPtr& layer, bool selected) {
    StrokeCanvas canvas;
    canvas.store = &workspace.Store();
    canvas.width = kWidth;
    canvas.height = kHeight;
    canvas.workBuffer = workspace.EnsureWorkBuffer(kWidth, kHeight);
    canvas.layer = layer;
    canvas.selection = selected ? selection_ : nullptr;
    canvas.strokeLock = &lock_;
    EXPECT_TRUE(canvas.Resolve());
    return canvas;
  }

  DabSettings Settings(DabKind kind, int opacity, const LayerPtr& layer) {
    DabSettings settings;
    settings.kind = kind;
    settings.colour = 0x3399CC;
    settings.opacity = opacity;
    if (kind == DabKind::Dodge || kind == DabKind::Burn)
      settings.tone = ToneCurveTable(ToneRange::Midtones, kind == DabKind::Burn);
    if (CopiesFromSource(kind)) {
      settings.source = std::make_shared<CloneSampler>(workspace.Store(), layer_);
      settings.sourceOffset = layer == layer_ ? PixelPoint{-13, 7} : PixelPoint{21, -30};
    }
    return settings;
  }

  static std::vector<uint8_t> Snapshot(const StrokeRows& rows) {
    return std::vector<uint8_t>(rows.Stroke(kHeight - 1), rows.Stroke(kHeight - 1) + size_t(kWidth) * kHeight * 5);
  }
  static void Clear(const StrokeRows& rows) { std::memset(rows.Stroke(kHeight - 1), 0, size_t(kWidth) * kHeight * 5); }

  // Paints the dabs with both painters and compares the painted rectangles
  // and touched counts after every dab and the StrokeLayer at the end.
  void Compare(DabKind kind, const Brush& brush, const LayerPtr& layer, bool selected) {
    const StrokeCanvas canvas = Canvas(layer, selected);
    const StrokeRows rows(canvas);
    ASSERT_TRUE(rows);
    const DabSettings settings = Settings(kind, brush.opacity, layer);
    const DabMask mask = BuildDabMask(brush.diameter, brush.hardness, brush.opacity);
    const DabMask large = BuildDabMask(brush.large ? kLargeDiameter : brush.diameter, brush.hardness, brush.opacity);
    PlainPainter plain(settings, mask), plainLarge(settings, large);
    DabPainter painter(settings, mask), painterLarge(settings, large);
    std::vector<CanvasRect> rects;
    std::vector<int64_t> touched;
    const size_t last = std::size(kCentres) - 1;
    for (size_t i = 0; i < std::size(kCentres); ++i) {
      rects.push_back((i == last ? plainLarge : plain).Paint(rows, kCentres[i].x, kCentres[i].y));
      touched.push_back(plain.touched + plainLarge.touched);
    }
    const std::vector<uint8_t> expected = Snapshot(rows);
    Clear(rows);
    const auto name = [&] {
      return ::testing::Message() << "kind " << int(kind) << ", brush " << brush.diameter << "/" << brush.hardness
                                  << "/" << brush.opacity << ", selection " << selected;
    };
    for (size_t i = 0; i < std::size(kCentres); ++i) {
      const CanvasRect rect = (i == last ? painterLarge : painter).Paint(rows, kCentres[i].x, kCentres[i].y);
      ASSERT_EQ(rect, rects[i]) << name() << ", dab " << i;
      if (i == last && brush.large && !rect.IsEmpty()) {
        ASSERT_GE(int64_t(rect.Width()) * rect.Height(), kSharedDabPixels) << name();
      }
      ASSERT_EQ(painter.Touched() + painterLarge.Touched(), touched[i]) << name() << ", dab " << i;
    }
    const std::vector<uint8_t> bytes = Snapshot(rows);
    Clear(rows);
    if (bytes == expected) return;
    size_t first = 0;
    while (bytes[first] == expected[first]) ++first;
    const size_t pixel = first / 5;
    ADD_FAILURE() << name() << ": first difference at x " << pixel % kWidth << ", row from the bottom "
                  << pixel / kWidth << ", byte " << first % 5;
  }

  ScopedKernels kernels_;
  std::mutex lock_;
  LayerPtr layer_, empty_, selection_;
};

TEST_P(DabPainterTest, EveryToolPaintsWhatThePlainRuleGives) {
  constexpr DabKind kKinds[] = {DabKind::Brush,     DabKind::Eraser,       DabKind::Dodge, DabKind::Burn,
                                DabKind::SpongeAdd, DabKind::SpongeRemove, DabKind::Blur,  DabKind::Sharpen,
                                DabKind::Clone,     DabKind::Heal};
  for (const DabKind kind : kKinds)
    for (const Brush& brush : kBrushes)
      for (const bool selected : {false, true}) Compare(kind, brush, layer_, selected);
}

TEST_P(DabPainterTest, TheBrushAndTheCloneStampPaintOnAnEmptyLayer) {
  for (const DabKind kind : {DabKind::Brush, DabKind::Clone})
    for (const Brush& brush : kBrushes)
      for (const bool selected : {false, true}) Compare(kind, brush, empty_, selected);
}

INSTANTIATE_TEST_SUITE_P(Kernels, DabPainterTest, KernelModes(), KernelModeName);

}  // namespace
