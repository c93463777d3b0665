// The clone stamp, the healing brush and the patch tool through the tool
// host: choosing the source with Alt+click, where aligned and unaligned
// strokes copy from, sources outside the layer, in another document and in
// all layers, the source going with its document, the layer checks, and the
// healing of strokes and patches.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "LayerPixels.h"
#include "ToolHostFixture.h"
#include "history/History.h"
#include "selection/SelectionMask.h"
#include "selection/SelectionCommands.h"
#include "selection/SetSelection.h"
#include "tools/brush/DabRules.h"
#include "tools/brush/StrokeCanvas.h"

using namespace lumaro;
using namespace lumaro::testing;

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
using Pixel = std::array<uint8_t, 4>;
const QString kNoSource = QStringLiteral("没有选择源点.\n按下Alt键选择源点!");

// A pixel that tells where it was copied from.
Pixel Marked(int x, int y) { return {uint8_t(x * 3), uint8_t(y * 5), 40, 100}; }

class CloneToolsTest : public ToolHostFixture {
 protected:
  CloneToolsTest() : ToolHostFixture(kWidth, kHeight, FullSizeView(kWidth, kHeight)) {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) SetPixel(*Current(), x, y, Marked(x, y));
  }

  void Use(int tool, int diameter = 1, int hardness = 100, int opacity = 100) {
    host.Options().brushDiameter = diameter;
    host.Options().brushHardness = hardness;
    host.Options().brushOpacity = opacity;
    ASSERT_EQ(host.SelectTool(tool), 1);
    host.ApplyToolOptions(tool);
  }
  void AltClick(int x, int y) {
    host.OnToolMouseDown(At(kInputLeftButton | kInputAlt, x, y));
    host.OnToolMouseUp(At(kInputAlt, x, y));
    ASSERT_FALSE(host.IsBusy());
  }
  void Click(int x, int y) {
    host.OnToolMouseDown(At(kInputLeftButton, x, y));
    host.OnToolMouseUp(At(0, x, y));
    ASSERT_FALSE(host.IsBusy());
  }
  LayerPtr Current() { return document.Layers().GetCurrentLayer(); }
  Pixel At(int x, int y) { return PixelAt(*Current(), x, y); }
  using ToolHostFixture::At;
  const HistoryState& Newest() { return history.StateAt(history.GetStateCount()); }

  lumaro::History& history = document.GetHistory();
};

TEST(CloneRuleTest, PaintsTheSourceOverTheLayerByItsCoverage) {
  struct Case {
    Pixel layer, source;
    int e;
    Pixel result;
  };
  const Case cases[] = {
      {{10, 20, 30, 100}, {200, 100, 50, 100}, 100, {200, 100, 50, 100}},  // full coverage copies
      {{10, 20, 30, 100}, {200, 100, 50, 0}, 100, {10, 20, 30, 100}},      // a transparent source keeps the layer
      {{10, 20, 30, 100}, {200, 100, 50, 100}, 50, {105, 60, 40, 100}},    // half way
      {{10, 20, 30, 0}, {200, 100, 50, 80}, 50, {200, 100, 50, 40}},       // on transparent: the source at q
  };
  for (const Case& c : cases) {
    Pixel out{};
    CloneResult(c.layer.data(), c.source.data(), c.e, out.data());
    EXPECT_EQ(out, c.result) << c.e;
  }
  Pixel out{};
  const Pixel source{1, 2, 3, 50};
  CloneResult(nullptr, source.data(), 100, out.data());
  EXPECT_EQ(out, (Pixel{1, 2, 3, 50}));  // beyond the layer
}

TEST_F(CloneToolsTest, AStrokeWithoutASourceIsRefused) {
  Use(kCloneStampTool);
  const int states = history.GetStateCount();
  Click(30, 30);
  EXPECT_TRUE(prompt.Saw(kNoSource));
  EXPECT_EQ(history.GetStateCount(), states);
  EXPECT_EQ(At(30, 30), Marked(30, 30));
}

TEST_F(CloneToolsTest, StrokesCopyFromTheSourceAlignedOrNot) {
  struct Case {
    bool aligned;
    Pixel second;  // what the second stroke, 10 pixels right of the first, copies
  };
  for (const Case c : {Case{false, Marked(10, 10)}, Case{true, Marked(20, 10)}}) {
    host.Options().cloneAligned = c.aligned;
    Use(kCloneStampTool);
    AltClick(10, 10);
    Click(40, 20);
    EXPECT_EQ(At(40, 20), Marked(10, 10)) << c.aligned;
    EXPECT_EQ(Newest().step->Name(), QStringLiteral("仿制图章工具"));
    Click(50, 20);
    EXPECT_EQ(At(50, 20), c.second) << c.aligned;
    // A stroke copies from the source moved as far as the pointer moved
    // (the walk leaves out the last point).
    host.OnToolMouseDown(At(kInputLeftButton, 40, 30));
    host.OnToolMouseMove(At(kInputLeftButton, 45, 30));
    host.OnToolMouseUp(At(0, 45, 30));
    EXPECT_EQ(At(44, 30), c.aligned ? Marked(14, 20) : Marked(14, 10)) << c.aligned;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) SetPixel(*Current(), x, y, Marked(x, y));
  }
  EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(CloneToolsTest, ClearingAlignedStartsTheAlignmentAgain) {
  host.Options().cloneAligned = true;
  Use(kCloneStampTool);
  AltClick(10, 10);
  Click(40, 20);
  host.Options().cloneAligned = false;
  host.ApplyToolOptions(kCloneStampTool);
  host.Options().cloneAligned = true;
  host.ApplyToolOptions(kCloneStampTool);
  Click(50, 30);
  EXPECT_EQ(At(50, 30), Marked(10, 10));
}

TEST_F(CloneToolsTest, ASourceBeyondTheLayerLeavesOpaquePixels) {
  Use(kCloneStampTool, 10, 100);
  AltClick(0, 0);
  Click(40, 20);
  // The dab's left half copies from beyond the picture's left edge.
  EXPECT_EQ(At(37, 20), Marked(37, 20));
  EXPECT_EQ(At(42, 20), Marked(2, 0));
}

TEST_F(CloneToolsTest, AllLayersCopiesWhatTheLayersShowTogether) {
  ASSERT_TRUE(document.Layers().NewLayer());
  // The new layer takes a red pixel through the brush, then is shown at half opacity.
  host.SetColors(0x0000FF, kWhite);
  Use(kBrushTool);
  Click(5, 5);
  Current()->SetOpacity(50);
  document.Layers().SelectLayerAt(1);
  SetPixel(*Current(), 5, 5, {0, 0, 0, 100});
  for (const bool all : {false, true}) {
    host.Options().cloneAllLayers = all;
    Use(kCloneStampTool);
    AltClick(5, 5);
    Click(30 + all, 30);
  }
  EXPECT_EQ(At(30, 30), (Pixel{0, 0, 0, 100}));    // the current layer alone
  EXPECT_EQ(At(31, 30), (Pixel{0, 0, 127, 100}));  // half red over black
}

TEST_F(CloneToolsTest, CopiesFromAnotherDocumentUntilItCloses) {
  ImageDocument other{workspace};
  ASSERT_EQ(other.CreateImage(2, {kWidth, kHeight, 2835}), 1);
  SetPixel(*other.Layers().GetCurrentLayer(), 7, 8, {1, 2, 3, 100});
  FakeView otherView(FullSizeView(kWidth, kHeight));
  otherView.geometry.document = &other;
  otherView.zoom = 1.0f;
  Use(kCloneStampTool);
  host.AttachDocument(&other, &otherView, false);
  AltClick(7, 8);
  host.AttachDocument(&document, &view, false);
  Click(30, 30);
  EXPECT_EQ(At(30, 30), (Pixel{1, 2, 3, 100}));
  EXPECT_EQ(PixelAt(*other.Layers().GetCurrentLayer(), 30, 30), (Pixel{255, 255, 255, 100}));
  host.DocumentClosing(&other);
  Click(31, 30);
  EXPECT_TRUE(prompt.Saw(kNoSource));
  EXPECT_EQ(At(31, 30), Marked(31, 30));
}

TEST_F(CloneToolsTest, TheCloneStampGrowsAnEmptyLayer) {
  Use(kCloneStampTool);
  AltClick(10, 10);
  ASSERT_TRUE(document.Layers().NewLayer());
  Click(40, 20);
  // The source is the bottom layer; the new, empty one takes the copy.
  EXPECT_EQ(Current()->type, LayerType::Pixel);
  EXPECT_EQ(At(40, 20), Marked(10, 10));
}

TEST_F(CloneToolsTest, TheHealingBrushNeedsAPixelLayerAndItsOwnSource) {
  Use(kHealingBrushTool);
  AltClick(10, 10);
  ASSERT_TRUE(document.Layers().NewLayer());
  Click(40, 20);
  EXPECT_TRUE(prompt.Saw(QStringLiteral("当前图层不能使用修补画笔!")));
  Use(kBrushTool);
  Click(40, 20);  // the new layer takes pixels
  Use(kHealingBrushTool);
  prompt.Reset();
  Click(40, 20);
  EXPECT_TRUE(prompt.Saw(kNoSource));  // it is not the source's layer
  document.Layers().SelectLayerAt(1);
  prompt.Reset();
  Click(40, 20);
  EXPECT_TRUE(prompt.texts.isEmpty());
  EXPECT_EQ(Newest().step->Name(), QStringLiteral("修复画笔工具"));
}

TEST_F(CloneToolsTest, HealingAUniformAreaChangesNothingOnEitherPath) {
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) SetPixel(*Current(), x, y, {90, 120, 150, 100});
  // In place first; then on a duplicate that the history holds, which the
  // stroke replaces.
  for (const bool inPlace : {true, false}) {
    if (!inPlace) {
      ASSERT_TRUE(document.ChangeLayers([](LayerManager& layers) { return layers.DuplicateCurrentLayer(); }));
    }
    Use(kHealingBrushTool, 9, 50);
    AltClick(15, 15);
    host.OnToolMouseDown(At(kInputLeftButton, 40, 25));
    host.OnToolMouseMove(At(kInputLeftButton, 48, 30));
    host.OnToolMouseUp(At(0, 48, 30));
    EXPECT_EQ(Newest().step->Name(), QStringLiteral("修复画笔工具"));
    EXPECT_EQ(Newest().step->PixelsBefore() != nullptr, inPlace);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) ASSERT_EQ(At(x, y), (Pixel{90, 120, 150, 100})) << x << "," << y;
  }
}

// The patch tool on a grey picture with a dark spot at (40..43, 20..23).
class PatchToolTest : public CloneToolsTest {
 protected:
  PatchToolTest() {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) SetPixel(*Current(), x, y, x >= 40 && x < 44 && y >= 20 && y < 24 ? kSpot : kGrey);
  }
  // A rectangular selection drawn with the patch tool itself.
  void Select(PixelPoint from, PixelPoint to) {
    Use(kPatchTool);
    host.OnToolMouseDown(At(kInputLeftButton, from.x, from.y));
    for (const PixelPoint p : {PixelPoint{to.x, from.y}, to, PixelPoint{from.x, to.y}, from})
      host.OnToolMouseMove(At(kInputLeftButton, p.x, p.y));
    host.OnToolMouseUp(At(0, from.x, from.y));
    ASSERT_TRUE(CurrentSelection(document));
  }
  void DragSelection(PixelPoint from, PixelPoint to) {
    host.OnToolMouseDown(At(kInputLeftButton, from.x, from.y));
    ASSERT_TRUE(host.IsBusy());
    host.OnToolMouseMove(At(kInputLeftButton, to.x, to.y));
    host.OnToolMouseUp(At(0, to.x, to.y));
    ASSERT_FALSE(host.IsBusy());
  }
  bool AllGrey() {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (At(x, y) != kGrey) return false;
    return true;
  }
  static constexpr Pixel kGrey{128, 128, 128, 100};
  static constexpr Pixel kSpot{20, 20, 20, 100};
};

TEST_F(PatchToolTest, DrawsItsSelectionLikeTheLasso) {
  Select({36, 16}, {48, 28});
  EXPECT_EQ(Newest().step->Name(), QStringLiteral("修补工具选区"));
}

TEST_F(PatchToolTest, TheSourceModeHealsTheSelectionFromWhereItIsDragged) {
  Select({36, 16}, {48, 28});
  const int states = history.GetStateCount();
  DragSelection({42, 22}, {42, 22});  // no movement: nothing changes
  EXPECT_EQ(history.GetStateCount(), states);
  DragSelection({42, 22}, {12, 22});
  EXPECT_EQ(Newest().step->Name(), QStringLiteral("修补工具"));
  EXPECT_TRUE(AllGrey());
  EXPECT_EQ(host.animatedOutline.load(), 1);
}

TEST_F(PatchToolTest, TheDestinationModeHealsWhereTheSelectionIsDragged) {
  host.Options().patchTarget = 1;
  Select({6, 16}, {18, 28});
  DragSelection({12, 22}, {42, 22});
  EXPECT_EQ(Newest().step->Name(), QStringLiteral("修补工具"));
  EXPECT_TRUE(AllGrey());
  // The selection stays where it was drawn.
  EXPECT_EQ(MaskRect(*CurrentSelection(document)).left, 6);
}

TEST_F(PatchToolTest, RefusesLayersWithoutPixels) {
  Select({36, 16}, {48, 28});
  ASSERT_TRUE(document.Layers().NewLayer());
  host.OnToolMouseDown(At(kInputLeftButton, 42, 22));
  EXPECT_FALSE(host.IsBusy());
  EXPECT_TRUE(prompt.Saw(QStringLiteral("当前图层不能被修补!")));
}

// A patch of more than 2,999,999 pixels asks first; No leaves everything as it was.
class LargePatchTest : public ToolHostFixture {
 protected:
  LargePatchTest() : ToolHostFixture(2000, 1600, FullSizeView(2000, 1600)) {}
};

TEST_F(LargePatchTest, AsksBeforeALongHealingAndNoDropsIt) {
  ASSERT_TRUE(SelectAll(document));
  ASSERT_EQ(host.SelectTool(kPatchTool), 1);
  host.ApplyToolOptions(kPatchTool);
  lumaro::History& history = document.GetHistory();
  const int states = history.GetStateCount();
  prompt.Plan(kAnswerNo);
  host.OnToolMouseDown(At(kInputLeftButton, 100, 100));
  host.OnToolMouseMove(At(kInputLeftButton, 110, 100));
  host.OnToolMouseUp(At(0, 110, 100));
  EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("由于修补的面积比较大，可能需要多花费一些时间，是否继续进行修补处理?")});
  EXPECT_EQ(history.GetStateCount(), states);
  StrokeCanvas canvas;
  canvas.store = &workspace.Store();
  canvas.width = 2000;
  canvas.height = 1600;
  canvas.workBuffer = workspace.WorkBuffer();
  ASSERT_TRUE(canvas.Resolve());
  const StrokeRows rows(canvas);
  for (int y = 0; y < 1600; ++y)
    for (int x = 0; x < 2000 * 5; ++x) ASSERT_EQ(rows.Stroke(y)[x], 0) << x / 5 << "," << y;
}

}  // namespace
