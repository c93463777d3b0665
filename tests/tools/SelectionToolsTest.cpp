// The selection tools through the tool host: marquee clicks and drags, the
// four modes, the wand's colour range, the polygon's closing rules, the lasso,
// dragging and nudging the outline, and undo and redo of what they record.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "LayerPixels.h"
#include "ToolHostFixture.h"
#include "history/History.h"
#include "pixel/CoordinateLimit.h"
#include "platform/ShapeRaster.h"
#include "selection/SelectionMask.h"
#include "selection/SetSelection.h"
#include "tools/LassoTool.h"
#include "tools/PolygonLassoTool.h"
#include "tools/SelectionNudge.h"
#include "tools/ShapePointList.h"

using namespace lumaro;
using namespace lumaro::testing;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

constexpr int kWidth = 12;
constexpr int kHeight = 8;
constexpr int kOffset = 10;  // the picture's top-left pixel sits at client (10, 10)

// The 12 x 8 picture at 100 % in a 40 x 30 client area.
CanvasViewGeometry Shown() {
  CanvasViewGeometry view;
  view.zoom = 1.0f;
  view.clientWidth = 40;
  view.clientHeight = 30;
  view.imageRect = {kOffset, kOffset, kOffset + kWidth, kOffset + kHeight};
  view.visibleRect = {0, 0, kWidth, kHeight};
  return view;
}

class SelectionToolsTest : public ToolHostFixture {
 protected:
  SelectionToolsTest() : ToolHostFixture(kWidth, kHeight, Shown()) {}

  void Use(int tool, SelectionMode mode = SelectionMode::New) {
    host.Options().selectionMode = mode;
    ASSERT_EQ(host.SelectTool(tool), 1);
    host.ApplyToolOptions(tool);
  }
  // Client point of a document pixel.
  static PixelPoint C(int x, int y) { return {x + kOffset, y + kOffset}; }
  ToolInput At(PixelPoint client, int flags = 0) const { return ToolHostFixture::At(flags, client.x, client.y); }
  void Press(PixelPoint at, int flags = 0) { host.OnToolMouseDown(At(at, kInputLeftButton | flags)); }
  void MoveTo(PixelPoint at, int flags = 0) { host.OnToolMouseMove(At(at, kInputLeftButton | flags)); }
  void Release(PixelPoint at, int flags = 0) { host.OnToolMouseUp(At(at, flags)); }
  void Click(PixelPoint at) {
    Press(at);
    Release(at);
  }
  void Key(int key, bool down) {
    ToolKey input{key, 0, 0, view.Geometry()};
    if (down)
      host.OnToolKeyDown(input);
    else
      host.OnToolKeyUp(input);
  }

  // A selection over rect whose every value is value.
  void Select(const CanvasRect& rect, int value = 100) {
    LayerPtr mask = NewMaskRecord(document.Layers(), rect);
    ASSERT_TRUE(mask);
    const MaskPixels pixels(*mask);
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x) pixels.Row(y)[x - rect.left] = uint8_t(value);
    SetSelection(document, mask, kNewSelection);
  }
  void Deselect() {
    if (Mask()) SetSelection(document, nullptr, kRemovedSelection);
  }
  LayerPtr Mask() { return CurrentSelection(document); }
  int ValueAt(int x, int y) {
    const LayerPtr mask = Mask();
    return mask ? MaskPixels(*mask).At(x, y) : 0;
  }
  // The selection over the whole picture, a row a line: '.' 0, '#' 100, '+' between.
  std::vector<std::string> Picture() {
    std::vector<std::string> rows;
    for (int y = 0; y < kHeight; ++y) {
      std::string row;
      for (int x = 0; x < kWidth; ++x) {
        const int value = ValueAt(x, y);
        row += value == 0 ? '.' : value == 100 ? '#' : '+';
      }
      rows.push_back(row);
    }
    return rows;
  }
  QString LastRow() { return document.HistoryRows().back(); }
  Layer& Base() { return *document.Layers().GetCurrentLayer(); }
};

}  // namespace

TEST_F(SelectionToolsTest, AClickRemovesTheSelectionOnlyInTheModeNew) {
  struct Case {
    int tool;
    SelectionMode mode;
    bool removed;
  };
  const Case cases[] = {{kRectangleMarqueeTool, SelectionMode::New, true},
                        {kEllipseMarqueeTool, SelectionMode::New, true},
                        {kLassoTool, SelectionMode::New, true},
                        {kRectangleMarqueeTool, SelectionMode::Add, false},
                        {kLassoTool, SelectionMode::Intersect, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    Select({0, 0, 4, 4});
    const int rows = int(document.HistoryRows().size());
    Use(c.tool, c.mode);
    // Outside the selection, moving 3 pixels: still a click.
    Press(C(8, 6));
    MoveTo(C(11, 6));
    Release(C(11, 6));
    EXPECT_FALSE(host.IsBusy());
    EXPECT_EQ(Mask() == nullptr, c.removed);
    EXPECT_EQ(int(document.HistoryRows().size()), rows + (c.removed ? 1 : 0));
    if (c.removed) {
      EXPECT_EQ(LastRow(), QStringLiteral("取消选区"));
    }
  }
  EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(SelectionToolsTest, TheRectangleKeepsToThePictureAndTheEllipseIsCutAtItsEdges) {
  Use(kRectangleMarqueeTool);
  Drag({0, 0}, C(5, 3));  // from the grey outside the picture
  EXPECT_EQ(MaskRect(*Mask()), (CanvasRect{0, 0, 5, 3}));
  EXPECT_EQ(LastRow(), QStringLiteral("矩形选区"));
  EXPECT_THAT(Picture(), ElementsAre("#####.......", "#####.......", "#####.......", "............",
                                     "............", "............", "............", "............"));

  // Alt draws from the centre; the ellipse reaching beyond the picture is cut.
  Deselect();
  Use(kEllipseMarqueeTool);
  Drag(C(0, 0), C(6, 4), kInputAlt);
  EXPECT_EQ(MaskRect(*Mask()), (CanvasRect{0, 0, 6, 4}));
  EXPECT_EQ(LastRow(), QStringLiteral("椭圆形选区"));
  std::vector<std::string> quarter(kHeight, std::string(kWidth, '.'));
  ForEachEllipseSpan({-6, -4, 6, 4}, {0, 0, kWidth, kHeight}, [&](int y, int left, int right) {
    for (int x = left; x < right; ++x) quarter[size_t(y)][size_t(x)] = '#';
  });
  EXPECT_EQ(Picture(), quarter);
  EXPECT_EQ(ValueAt(5, 0), 100);
  EXPECT_EQ(ValueAt(5, 3), 0);

  // Shift makes a square of the shorter side; the same from the centre, kept
  // within the picture, shrinks to the room left on the top side.
  Deselect();
  Use(kRectangleMarqueeTool);
  Drag(C(1, 1), C(9, 4), kInputShift);
  EXPECT_EQ(MaskRect(*Mask()), (CanvasRect{1, 1, 4, 4}));
  Deselect();
  Drag(C(6, 2), C(10, 6), kInputShift | kInputAlt);
  EXPECT_EQ(MaskRect(*Mask()), (CanvasRect{4, 0, 8, 4}));
}

TEST_F(SelectionToolsTest, TheModesCombineWithTheSelection) {
  struct Case {
    const char* name;
    SelectionMode mode;
    CanvasRect before;
    int value;  // of the selection before
    PixelPoint from, to;
    std::vector<std::string> after;  // empty: no selection is left
    bool message;
  };
  const Case cases[] = {
      {"add keeps the feathered values outside the shape", SelectionMode::Add, {0, 0, 4, 3}, 40, {2, 1}, {7, 4},
       {"++++........", "++#####.....", "++#####.....", "..#####.....", "............", "............",
        "............", "............"},
       false},
      {"subtract", SelectionMode::Subtract, {0, 0, 6, 4}, 100, {3, 0}, {9, 2},
       {"###.........", "###.........", "######......", "######......", "............", "............",
        "............", "............"},
       false},
      {"subtract covering everything", SelectionMode::Subtract, {2, 2, 5, 5}, 100, {1, 1}, {8, 8}, {}, true},
      {"intersect", SelectionMode::Intersect, {0, 0, 6, 4}, 100, {3, 2}, {9, 7},
       {"............", "............", "...###......", "...###......", "............", "............",
        "............", "............"},
       false},
      {"intersect with a disjoint shape", SelectionMode::Intersect, {0, 0, 3, 3}, 100, {6, 4}, {10, 7}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompt.Reset();
    Select(c.before, c.value);
    Use(kRectangleMarqueeTool, c.mode);
    Drag(C(c.from.x, c.from.y), C(c.to.x, c.to.y));
    if (c.after.empty()) {
      EXPECT_EQ(Mask(), nullptr);
      EXPECT_EQ(LastRow(), QStringLiteral("取消选区"));
    } else {
      EXPECT_THAT(Picture(), ElementsAreArray(c.after));
      EXPECT_EQ(LastRow(), QStringLiteral("矩形选区"));
    }
    EXPECT_EQ(prompt.Saw(QStringLiteral("没有选择像素!")), c.message);
  }
}

TEST_F(SelectionToolsTest, TheWandSelectsByColourRange) {
  // The picture is white; a 3 x 2 block of (R 100, G 50, B 20) at 1,1, one
  // pixel a step off it at 4,1, a far one at 9,5 and a transparent one of the
  // same colour at 10,5.
  Layer& base = Base();
  for (int y = 1; y < 3; ++y)
    for (int x = 1; x < 4; ++x) SetPixel(base, x, y, {20, 50, 100, 100});
  SetPixel(base, 4, 1, {21, 50, 100, 100});
  SetPixel(base, 9, 5, {20, 50, 100, 100});
  SetPixel(base, 10, 5, {20, 50, 100, 0});
  struct Case {
    const char* name;
    int tolerance;
    bool contiguous;
    PixelPoint at;
    CanvasRect rect;
    int64_t selected;
  };
  const Case cases[] = {
      {"range 0, connected", 0, true, {2, 2}, {1, 1, 4, 3}, 6},
      {"range 1, connected", 1, true, {2, 2}, {1, 1, 5, 3}, 7},
      {"range 0, all over", 0, false, {2, 2}, {1, 1, 10, 6}, 7},
      {"range 255, all over: every opaque pixel", 255, false, {2, 2}, {0, 0, kWidth, kHeight}, kWidth * kHeight - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.Options().colourRange = c.tolerance;
    host.Options().contiguous = c.contiguous;
    Use(kMagicWandTool);
    Deselect();
    Click(C(c.at.x, c.at.y));
    EXPECT_FALSE(host.IsBusy());
    ASSERT_TRUE(Mask());
    EXPECT_EQ(MaskRect(*Mask()), c.rect);
    EXPECT_EQ(CountValuesAtLeast(*Mask(), 100), c.selected);
    EXPECT_EQ(ValueAt(10, 5), 0);  // transparent: never selected
    EXPECT_EQ(LastRow(), QStringLiteral("魔棒选区"));
  }
  EXPECT_TRUE(prompt.texts.isEmpty());

  // A transparent pixel gives nothing; a click outside the picture removes
  // the selection.
  Deselect();
  Click(C(10, 5));
  EXPECT_THAT(prompt.texts, ElementsAre(QStringLiteral("没有选择像素!")));
  EXPECT_EQ(Mask(), nullptr);
  Select({0, 0, 2, 2});
  Click({2, 2});
  EXPECT_EQ(Mask(), nullptr);
  EXPECT_EQ(LastRow(), QStringLiteral("取消选区"));
}

TEST_F(SelectionToolsTest, TheWandNeedsAPixelLayer) {
  ASSERT_TRUE(document.ChangeLayers([](LayerManager& layers) { return layers.NewLayer(); }));
  ASSERT_EQ(Base().type, LayerType::Empty);
  Use(kMagicWandTool);
  Click(C(2, 2));
  EXPECT_THAT(prompt.texts, ElementsAre(QStringLiteral("不能使用魔术棒工具! 目标必须是像素图层!")));
  EXPECT_EQ(Mask(), nullptr);
  EXPECT_FALSE(host.IsBusy());
}

TEST_F(SelectionToolsTest, ThePolygonClosesOnItsFirstCornerOrADoubleClickAndEscAbandonsIt) {
  Use(kPolygonLassoTool);
  const auto* polygon = dynamic_cast<const PolygonLassoTool*>(host.Tools().ToolFor(kPolygonLassoTool));
  ASSERT_TRUE(polygon);
  // A rectangle: 1,1 -> 9,1 -> 9,6 -> 1,6, closed by a click 3
  // pixels right of and 3 above the first corner, which adds no corner.
  for (const PixelPoint corner : {C(1, 1), C(9, 1), C(9, 6), C(1, 6)}) {
    Click(corner);
    EXPECT_TRUE(host.IsBusy());
  }
  EXPECT_EQ(polygon->Corners().Size(), 4u);
  MoveTo(C(4, 4));  // the rubber line follows
  Click({C(1, 1).x + 3, C(1, 1).y - 4});
  EXPECT_FALSE(host.IsBusy());
  EXPECT_EQ(LastRow(), QStringLiteral("多边形选区"));
  EXPECT_EQ(MaskRect(*Mask()), (CanvasRect{1, 1, 10, 7}));
  EXPECT_EQ(CountValuesAtLeast(*Mask(), 100), 8 * 5);

  // The square's right edge is exclusive: a click 4 pixels right of the first
  // corner is a corner.
  Use(kPolygonLassoTool, SelectionMode::Add);
  for (const PixelPoint corner : {C(0, 0), C(4, 0), C(0, 5)}) Click(corner);
  EXPECT_TRUE(host.IsBusy());
  EXPECT_EQ(polygon->Corners().Size(), 3u);
  host.OnToolDoubleClick(At(C(0, 5), kInputLeftButton));
  host.OnToolMouseUp(At(C(0, 5)));
  EXPECT_FALSE(host.IsBusy());
  EXPECT_EQ(polygon->Corners().Size(), 0u);
  EXPECT_EQ(ValueAt(0, 0), 100);  // the triangle, added to the square
  EXPECT_EQ(ValueAt(0, 3), 100);
  EXPECT_EQ(ValueAt(0, 4), 0);

  // Esc leaves the selection as it was.
  const int rows = int(document.HistoryRows().size());
  const std::vector<std::string> before = Picture();
  Use(kPolygonLassoTool, SelectionMode::New);
  for (const PixelPoint corner : {C(5, 5), C(11, 5), C(11, 7)}) Click(corner);
  host.OnToolChar(ToolKey{27, 0, 0, view.Geometry()});
  EXPECT_FALSE(host.IsBusy());
  EXPECT_EQ(int(document.HistoryRows().size()), rows);
  EXPECT_EQ(Picture(), before);
}

TEST_F(SelectionToolsTest, ALassoCrossingItselfSelectsBothLoops) {
  Use(kLassoTool);
  // A figure of eight: the two loops wind opposite ways.
  const PixelPoint path[] = {C(0, 0), C(6, 6), C(12, 6), C(12, 0), C(6, 6), C(0, 6), C(0, 0)};
  Press(path[0]);
  for (const PixelPoint point : path) MoveTo(point);
  Release(path[6]);
  EXPECT_EQ(LastRow(), QStringLiteral("自由选区"));
  EXPECT_EQ(MaskRect(*Mask()), (CanvasRect{0, 0, 12, 6}));
  EXPECT_EQ(ValueAt(1, 4), 100);   // inside the left loop
  EXPECT_EQ(ValueAt(10, 4), 100);  // inside the right loop, wound the other way
  EXPECT_EQ(ValueAt(6, 2), 0);     // above the crossing
  EXPECT_TRUE(dynamic_cast<const LassoTool*>(host.Tools().ToolFor(kLassoTool))->Points().Empty());
}

TEST_F(SelectionToolsTest, TheLassoKeepsItsPointsWithinThePicture) {
  Use(kLassoTool);
  Press({0, 0});  // outside: taken at the picture's corner
  for (const PixelPoint point : {C(20, 0), C(20, 20), C(0, 20)}) MoveTo(point);
  Release(C(0, 20));
  EXPECT_EQ(MaskRect(*Mask()), (CanvasRect{0, 0, kWidth, kHeight}));
  EXPECT_EQ(CountValuesAtLeast(*Mask(), 100), kWidth * kHeight);
}

TEST_F(SelectionToolsTest, DraggingTheOutlineWithShiftMovesItAlongTheAxisAndUndoPutsItBack) {
  Select({2, 2, 5, 4}, 60);
  Use(kRectangleMarqueeTool);
  Press(C(3, 3));
  EXPECT_TRUE(host.IsBusy());
  EXPECT_EQ(host.animatedOutline.load(), 0);
  MoveTo({C(3, 3).x + 30, C(3, 3).y + 10}, kInputShift);  // about 18 degrees
  Release({C(3, 3).x + 30, C(3, 3).y + 10}, kInputShift);
  EXPECT_EQ(host.animatedOutline.load(), 1);
  EXPECT_EQ(MaskRect(*Mask()), (CanvasRect{32, 2, 35, 4}));
  EXPECT_EQ(LastRow(), QStringLiteral("移动选区"));

  document.GetHistory().StepBack();
  EXPECT_EQ(MaskRect(*Mask()), (CanvasRect{2, 2, 5, 4}));
  document.GetHistory().StepForward();
  EXPECT_EQ(MaskRect(*Mask()), (CanvasRect{32, 2, 35, 4}));

  // A press and release on the spot records nothing; in the mode add a press
  // inside draws a shape instead.
  Select({2, 2, 5, 4});
  const int rows = int(document.HistoryRows().size());
  Click(C(3, 3));
  EXPECT_EQ(int(document.HistoryRows().size()), rows);
  EXPECT_EQ(MaskRect(*Mask()), (CanvasRect{2, 2, 5, 4}));
  Use(kLassoTool, SelectionMode::Add);
  Drag(C(3, 3), C(9, 3));
  EXPECT_EQ(MaskRect(*Mask()), (CanvasRect{2, 2, 5, 4}));
}

TEST_F(SelectionToolsTest, UndoAndRedoGiveBackTheExactMasks) {
  Select({1, 1, 6, 5}, 37);
  const std::vector<std::string> feathered = Picture();
  Use(kEllipseMarqueeTool, SelectionMode::Add);
  Drag(C(4, 2), C(12, 8));
  const std::vector<std::string> added = Picture();
  ASSERT_NE(added, feathered);
  document.GetHistory().StepBack();
  EXPECT_EQ(Picture(), feathered);
  EXPECT_EQ(ValueAt(1, 1), 37);
  document.GetHistory().StepForward();
  EXPECT_EQ(Picture(), added);
}

TEST_F(SelectionToolsTest, ArrowKeysNudgeTheOutlineAndTheReleaseRecordsIt) {
  Select({2, 2, 5, 4});
  Use(kEllipseMarqueeTool);
  const int rows = int(document.HistoryRows().size());
  Key(Qt::Key_Right, true);
  Key(Qt::Key_Right, true);
  Key(Qt::Key_Up, true);
  EXPECT_EQ(host.animatedOutline.load(), 0);
  EXPECT_EQ(MaskRect(*Mask()), (CanvasRect{4, 1, 7, 3}));
  Key(Qt::Key_Up, false);
  EXPECT_EQ(host.animatedOutline.load(), 1);
  EXPECT_EQ(int(document.HistoryRows().size()), rows + 1);
  EXPECT_EQ(LastRow(), QStringLiteral("移动选区"));
  document.GetHistory().StepBack();
  EXPECT_EQ(MaskRect(*Mask()), (CanvasRect{2, 2, 5, 4}));

  // At 25 % one screen pixel is 4 document pixels; a press records a pending nudge first.
  view.zoom = 0.25f;
  Key(Qt::Key_Down, true);
  EXPECT_EQ(MaskRect(*Mask()), (CanvasRect{2, 6, 5, 8}));
  view.zoom = 1.0f;
  Click(C(11, 0));
  EXPECT_EQ(document.HistoryRows().mid(document.HistoryRows().size() - 2),
            (QStringList{QStringLiteral("移动选区"), QStringLiteral("取消选区")}));

  // Without a selection the arrows do nothing.
  Key(Qt::Key_Left, true);
  Key(Qt::Key_Left, false);
  EXPECT_EQ(LastRow(), QStringLiteral("取消选区"));
}

TEST_F(SelectionToolsTest, PointsAtTheEndsOfTheIntRangeStayWithinTheCoordinateLimit) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  // An ellipse from its centre to the far corner of the int range: its other
  // corner lies as far the other way, so it holds the whole picture.
  Use(kEllipseMarqueeTool);
  Drag(C(3, 3), {kMin, kMin}, kInputAlt);
  ASSERT_TRUE(Mask());
  EXPECT_EQ(MaskRect(*Mask()), (CanvasRect{0, 0, kWidth, kHeight}));
  EXPECT_EQ(CountValuesAtLeast(*Mask(), 100), kWidth * kHeight);

  // The outline dragged there follows the pointer, taken at the limit, and
  // stops where the whole mask is still within it; undo puts it back.
  Select({2, 2, 5, 4});
  Use(kRectangleMarqueeTool);
  Press(C(3, 3));
  MoveTo({kMax, kMin});
  Release({kMax, kMin});
  EXPECT_EQ(MaskRect(*Mask()), (CanvasRect{kCoordinateLimit - 3, -kCoordinateLimit + 2, kCoordinateLimit,
                                           -kCoordinateLimit + 4}));
  EXPECT_EQ(LastRow(), QStringLiteral("移动选区"));
  document.GetHistory().StepBack();
  EXPECT_EQ(MaskRect(*Mask()), (CanvasRect{2, 2, 5, 4}));

  // The same for a nudge by the largest steps, twice.
  SelectionNudge nudge;
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(nudge.Step(document, kMin, kMax));
  EXPECT_EQ(MaskRect(*Mask()), (CanvasRect{-kCoordinateLimit, kCoordinateLimit - 2, -kCoordinateLimit + 3,
                                           kCoordinateLimit}));
  EXPECT_TRUE(nudge.End());
  document.GetHistory().StepBack();
  EXPECT_EQ(MaskRect(*Mask()), (CanvasRect{2, 2, 5, 4}));
  EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST(ShapePointListTest, PointsBeyondTheLimitAreDropped) {
  ShapePointList points;
  for (size_t i = 0; i < ShapePointList::kCapacity; ++i) ASSERT_TRUE(points.Append({int(i), 0}));
  EXPECT_EQ(ShapePointList::kCapacity, 131072u);
  EXPECT_FALSE(points.Append({-1, -1}));
  EXPECT_EQ(points.Size(), ShapePointList::kCapacity);
  EXPECT_EQ(points.Back(), (ShapePoint{131071, 0}));
}
