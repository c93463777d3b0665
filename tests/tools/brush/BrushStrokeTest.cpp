// Strokes of the brush tools through the tool host: one dab per click, the
// coverage that successive dabs build up, the spacing of the walk, the two
// ways a stroke is applied with their limits and undo, the eraser, the
// selection, each tool's history name and what happens when the point list
// is full.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "LayerPixels.h"
#include "ToolHostFixture.h"
#include "history/History.h"
#include "selection/SelectionMask.h"
#include "tools/brush/ApplyStroke.h"
#include "tools/brush/BrushTool.h"
#include "tools/brush/DabPainter.h"
#include "tools/brush/StrokeRasterizer.h"

using namespace lumaro;
using namespace lumaro::testing;

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
using Pixel = std::array<uint8_t, 4>;
constexpr Pixel kWhite{255, 255, 255, 100};

class BrushStrokeTest : public ToolHostFixture {
 protected:
  BrushStrokeTest() : ToolHostFixture(kWidth, kHeight, FullSizeView(kWidth, kHeight)) {}

  void Use(int tool, int diameter, int hardness, int opacity) {
    host.Options().brushDiameter = diameter;
    host.Options().brushHardness = hardness;
    host.Options().brushOpacity = opacity;
    ASSERT_EQ(host.SelectTool(tool), 1);
    host.ApplyToolOptions(tool);
  }
  void Stroke(const std::vector<PixelPoint>& points, int flags = 0) {
    host.OnToolMouseDown(At(kInputLeftButton | flags, points.front().x, points.front().y));
    for (size_t i = 1; i < points.size(); ++i) host.OnToolMouseMove(At(kInputLeftButton | flags, points[i].x, points[i].y));
    host.OnToolMouseUp(At(flags, points.back().x, points.back().y));
    ASSERT_FALSE(host.IsBusy());
  }
  LayerPtr Current() { return document.Layers().GetCurrentLayer(); }
  // Every pixel of the current layer, row by row from the top.
  std::vector<Pixel> Pixels() {
    const LayerPtr layer = Current();
    std::vector<Pixel> pixels;
    for (int y = layer->y; y < layer->y + layer->height; ++y)
      for (int x = layer->x; x < layer->x + layer->width; ++x) pixels.push_back(PixelAt(*layer, x, y));
    return pixels;
  }
  StrokeCanvas Canvas() {
    StrokeCanvas canvas;
    canvas.store = &workspace.Store();
    canvas.width = kWidth;
    canvas.height = kHeight;
    canvas.workBuffer = workspace.WorkBuffer();
    canvas.layer = Current();
    EXPECT_TRUE(canvas.Resolve());
    return canvas;
  }
  // The StrokeLayer's bytes of a pixel.
  std::array<uint8_t, 5> StrokeAt(int x, int y) {
    const StrokeCanvas canvas = Canvas();
    const StrokeRows rows(canvas);
    std::array<uint8_t, 5> bytes{};
    std::memcpy(bytes.data(), rows.Stroke(y) + 5 * x, 5);
    return bytes;
  }
  bool StrokeLayerClear() {
    const StrokeCanvas canvas = Canvas();
    const StrokeRows rows(canvas);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth * 5; ++x)
        if (rows.Stroke(y)[x] != 0) return false;
    return true;
  }
  const HistoryState& Newest() { return history.StateAt(history.GetStateCount()); }
  // Whether the newest state keeps only the painted pixels' old values (the
  // layer painted in place), not the whole old layer.
  bool KeptInPlace() { return Newest().step->PixelsBefore() != nullptr; }
  void Undo() { history.JumpTo(history.GetStateCount() - 1, 1); }

  lumaro::History& history = document.GetHistory();
};

TEST_F(BrushStrokeTest, AClickWithoutAMovePaintsExactlyOneDab) {
  // Half opacity: one dab turns white into 127, a second would give 63.
  Use(kBrushTool, 10, 100, 50);
  const int states = history.GetStateCount();
  Stroke({{20, 20}});
  EXPECT_EQ(history.GetStateCount(), states + 1);
  EXPECT_EQ(Newest().step->Name(), QStringLiteral("画笔工具"));
  EXPECT_TRUE(KeptInPlace());
  const DabMask mask = BuildDabMask(10, 100, 50);
  const CanvasRect dab = DabRect(20, 20, mask.size);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool painted = dab.Contains(x, y) && mask.At(x - dab.left, y - dab.top) != 0;
      ASSERT_EQ(PixelAt(*Current(), x, y), painted ? (Pixel{127, 127, 127, 100}) : kWhite) << x << "," << y;
    }
  EXPECT_TRUE(StrokeLayerClear());
  EXPECT_EQ(host.animatedOutline.load(), 1);
}

TEST_F(BrushStrokeTest, SuccessiveDabsAccumulateCoverage) {
  const DabMask mask = BuildDabMask(10, 100, 50);
  const StrokeCanvas canvas = Canvas();
  DabPainter painter(DabSettings{}, mask);
  const StrokeRows rows(canvas);
  std::vector<int> coverage;
  for (int i = 0; i < 3; ++i) {
    painter.Paint(rows, 30, 20);
    coverage.push_back(StrokeAt(30, 20)[0]);
  }
  EXPECT_EQ(coverage, (std::vector<int>{50, 75, 87}));
  // Each pixel counts once as touched.
  EXPECT_EQ(painter.Touched(), std::count_if(mask.values.begin(), mask.values.end(), [](uint8_t v) { return v; }));
  const CanvasRect dab = DabRect(30, 20, mask.size);
  for (int y = dab.top; y < dab.bottom; ++y) std::memset(rows.Stroke(y) + 5 * dab.left, 0, 5 * size_t(dab.Width()));
}

TEST_F(BrushStrokeTest, DabsFollowTheSpacingAlongTheWalk) {
  struct Case {
    int diameter, hardness;  // dab size 15 (spacing 3.75) or 3 (spacing 1)
    std::vector<PixelPoint> points;
    int64_t dabs;
  };
  const Case cases[] = {
      {10, 0, {{10, 20}, {30, 20}}, 5},              // the first point, then every 4 pixels
      {10, 0, {{10, 20}, {12, 20}, {30, 20}}, 5},    // the distance carries over between segments
      {3, 100, {{10, 20}, {30, 20}}, 20},            // every pixel but the end
      {3, 100, {{10, 10}, {20, 20}}, 10},            // diagonal steps of 1.41
      {10, 0, {{10, 20}, {10, 20}, {10, 20}}, 1},    // no walk at all
  };
  for (const Case& c : cases) {
    const DabMask mask = BuildDabMask(c.diameter, c.hardness, 100);
    StrokeRasterizer rasterizer;
    rasterizer.Begin(Canvas(), DabSettings{}, mask, document.Gate(), c.points.front(), true);
    for (size_t i = 1; i < c.points.size(); ++i) rasterizer.Append(c.points[i]);
    rasterizer.Finish();
    EXPECT_EQ(rasterizer.Dabs(), c.dabs) << c.diameter << " " << c.points.size();
    FinishedStroke stroke{CanvasRect{0, 0, kWidth, kHeight}, 1, 0, false, QString(), {}};
    ApplyStroke(document, Canvas(), stroke);  // gives the StrokeLayer back
  }
}

TEST_F(BrushStrokeTest, ABrushStrokeGrowsAnEmptyLayerAndUndoPutsItBack) {
  ASSERT_TRUE(document.ChangeLayers([](LayerManager& layers) { return layers.NewLayer(); }));
  const LayerPtr empty = Current();
  ASSERT_EQ(empty->type, LayerType::Empty);
  Use(kBrushTool, 4, 100, 100);
  Stroke({{10, 10}, {20, 10}});
  const LayerPtr grown = Current();
  ASSERT_EQ(grown->type, LayerType::Pixel);
  EXPECT_FALSE(KeptInPlace());
  EXPECT_EQ(Newest().step->Name(), QStringLiteral("画笔工具"));
  // The dabs' rectangles (9, 9)-(13, 13) to (19, 9)-(23, 13), one pixel wider and taller.
  EXPECT_EQ(grown->GetBounds(), (CanvasRect{9, 9, 24, 14}));
  EXPECT_EQ(PixelAt(*grown, 15, 10), (Pixel{0, 0, 0, 100}));
  EXPECT_EQ(PixelAt(*grown, 23, 13), (Pixel{0, 0, 0, 0}));
  EXPECT_TRUE(StrokeLayerClear());
  Undo();
  EXPECT_EQ(Current(), empty);
}

TEST_F(BrushStrokeTest, UndoOfEitherPathRestoresTheExactLayer) {
  // The base layer takes the patch; a duplicate, which the history holds,
  // takes the edit.
  Use(kBrushTool, 4, 0, 70);
  Stroke({{5, 5}, {12, 9}});
  for (const bool held : {false, true}) {
    if (held) {
      ASSERT_TRUE(document.ChangeLayers([](LayerManager& layers) { return layers.DuplicateCurrentLayer(); }));
    }
    const LayerPtr before = Current();
    const std::vector<Pixel> pixels = Pixels();
    Use(kBrushTool, 7, 30, 80);
    host.SetColors(0x3366CC, 0xFFFFFF);
    Stroke({{8, 6}, {30, 20}, {25, 40}});
    EXPECT_EQ(KeptInPlace(), !held);
    const std::vector<Pixel> after = Pixels();
    EXPECT_NE(after, pixels);
    Undo();
    EXPECT_EQ(Current(), before);
    EXPECT_EQ(Pixels(), pixels);
    history.JumpTo(history.GetStateCount(), 1);
    EXPECT_EQ(Pixels(), after);
  }
}

TEST_F(BrushStrokeTest, ThePatchTakesOnlySmallStrokesInsideTheLayer) {
  Layer big;
  big.type = LayerType::Pixel;
  big.width = big.height = 2000;
  StrokeCanvas canvas;
  canvas.width = canvas.height = 2000;
  canvas.layer = std::shared_ptr<Layer>(&big, [](Layer*) {});
  struct Case {
    CanvasRect dirty;
    int dabSize;
    int64_t touched;
    StrokePath path;
  };
  const Case cases[] = {
      {{0, 0, 1000, 1000}, 1, 600000, StrokePath::Patch},
      {{0, 0, 1000, 1000}, 1, 600001, StrokePath::Edit},     // too many pixels painted over
      {{0, 0, 1000, 1001}, 1, 10, StrokePath::Edit},         // too large
      {{0, 0, 999, 999}, 2, 10, StrokePath::Patch},          // widened to 1000 x 1000
      {{0, 0, 1000, 999}, 2, 10, StrokePath::Edit},          // widened to 1001 x 1000
      {{1500, 1500, 2100, 1600}, 1, 10, StrokePath::Patch},  // cut to the document first
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseStrokePath(document, canvas, {c.dirty, c.dabSize, c.touched, false, QString(), {}}), c.path)
        << c.dirty.right << "," << c.dirty.bottom << " " << c.touched;
  big.x = 10;  // the stroke reaches beyond the layer
  EXPECT_EQ(ChooseStrokePath(document, canvas, {{0, 0, 20, 20}, 1, 10, false, QString(), {}}), StrokePath::Edit);
}

TEST_F(BrushStrokeTest, ShiftKeepsTheStrokeOnALineThroughThePress) {
  Use(kBrushTool, 3, 100, 100);
  Stroke({{10, 10}, {40, 14}}, kInputShift);
  EXPECT_EQ(PixelAt(*Current(), 35, 10), (Pixel{0, 0, 0, 100}));
  EXPECT_EQ(PixelAt(*Current(), 35, 13), kWhite);
}

TEST_F(BrushStrokeTest, AGrownLayerBeyondTwentyMillionPixelsIsCutToThePicture) {
  // A layer of 5000 x 4001 pixels reaching far beyond the picture; a stroke
  // over its left edge grows it past the limit.
  ASSERT_TRUE(document.ChangeLayers([](LayerManager& layers) {
    const LayerPtr huge = layers.MakeLayer(5000, 4001, LayerType::Pixel, 32, true);
    if (!huge) return false;
    huge->SetPosition(30, -2000);
    layers.InsertLayer(1, huge);
    layers.SelectLayer(*huge, 0, 0);
    return true;
  }));
  Use(kBrushTool, 5, 100, 100);
  Stroke({{10, 20}, {60, 20}});
  EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("图层超过 20,000,000像素,将会被裁切!")});
  EXPECT_EQ(Current()->GetBounds(), (CanvasRect{8, 0, kWidth, kHeight}));
  EXPECT_EQ(PixelAt(*Current(), 12, 20), (Pixel{0, 0, 0, 100}));
  EXPECT_FALSE(KeptInPlace());
}

TEST_F(BrushStrokeTest, EraserClearsCoverageButKeepsTheColour) {
  Use(kEraserTool, 6, 100, 100);
  Stroke({{30, 30}});
  EXPECT_EQ(Newest().step->Name(), QStringLiteral("像皮擦工具"));
  EXPECT_EQ(PixelAt(*Current(), 30, 30), (Pixel{255, 255, 255, 0}));
  EXPECT_EQ(PixelAt(*Current(), 40, 30), kWhite);
}

TEST_F(BrushStrokeTest, PaintStaysInsideTheSelection) {
  Use(kRectangleMarqueeTool, 10, 100, 100);
  Drag({0, 0}, {20, kHeight});
  ASSERT_TRUE(document.Layers().HasSelection());
  Use(kBrushTool, 6, 100, 100);
  Stroke({{10, 20}, {50, 20}});
  EXPECT_EQ(PixelAt(*Current(), 12, 20), (Pixel{0, 0, 0, 100}));
  const CanvasRect selected = MaskRect(*document.Layers().Selection());
  ASSERT_LT(selected.right, 40);
  for (int y = 0; y < kHeight; ++y)
    for (int x = selected.right; x < kWidth; ++x) ASSERT_EQ(PixelAt(*Current(), x, y), kWhite) << x << "," << y;
}

TEST_F(BrushStrokeTest, EachToolRecordsItsOwnName) {
  struct Case {
    int tool;
    int burn, sponge;
    const char* name;
  };
  const Case cases[] = {
      {kDodgeBurnTool, 0, 0, "减淡工具"}, {kDodgeBurnTool, 1, 0, "加深工具"}, {kSpongeTool, 0, 0, "加色工具"},
      {kSpongeTool, 0, 1, "减色工具"},    {kBlurTool, 0, 0, "模糊工具"},      {kSharpenTool, 0, 0, "锐化工具"},
  };
  const std::vector<Pixel> white = Pixels();
  for (const Case& c : cases) {
    host.Options().burn = c.burn;
    host.Options().spongeMode = c.sponge;
    Use(c.tool, 9, 50, 100);
    Stroke({{10, 10}, {40, 30}});
    EXPECT_EQ(Newest().step->Name(), QString::fromUtf8(c.name));
    // Only burning changes white; sharpening and blurring a uniform area leave it.
    EXPECT_EQ(Pixels() == white, c.burn == 0) << c.name;
    Undo();
  }
}

TEST_F(BrushStrokeTest, LayersWithoutPixelsRefuseAllButTheBrush) {
  ASSERT_TRUE(document.ChangeLayers([](LayerManager& layers) { return layers.NewLayer(); }));
  const int states = history.GetStateCount();
  Use(kEraserTool, 5, 100, 100);
  Stroke({{5, 5}});
  Use(kDodgeBurnTool, 5, 100, 100);
  Stroke({{5, 5}});
  EXPECT_EQ(prompt.texts, (QStringList{"当前图层必须栅格化后才能使用画笔类工具!", "当前图层必须栅格化后才能使用画笔类工具"}));
  EXPECT_EQ(history.GetStateCount(), states);
}

TEST_F(BrushStrokeTest, AFullPointListIsAppliedAndTheStrokeCarriesOn) {
  Use(kBrushTool, 3, 100, 100);
  const int states = history.GetStateCount();
  host.OnToolMouseDown(At(kInputLeftButton, 5, 5));
  for (int i = 1; i < StrokeRasterizer::kCapacity; ++i) host.OnToolMouseMove(At(kInputLeftButton, 5, 5));
  EXPECT_EQ(history.GetStateCount(), states);
  host.OnToolMouseMove(At(kInputLeftButton, 40, 5));  // the list is full: this point starts the next stroke
  EXPECT_EQ(history.GetStateCount(), states + 1);
  host.OnToolMouseUp(At(0, 40, 5));
  EXPECT_EQ(history.GetStateCount(), states + 2);
  // The line to the last point is painted without a gap.
  for (int x = 5; x < 40; ++x) ASSERT_EQ(PixelAt(*Current(), x, 5), (Pixel{0, 0, 0, 100})) << x;
}

}  // namespace
