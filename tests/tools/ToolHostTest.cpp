// The tool host hands each input of the view to the current tool, with the
// view's geometry, and keeps its batch-open queue and busy flag as before.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tools/ToolHost.h"

using namespace lumaro;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

std::string Text(const char* name, const ToolInput& input) {
  const PixelPoint image = input.ImagePoint();
  return std::string(name) + " " + std::to_string(input.flags) + " " + std::to_string(image.x) + "," +
         std::to_string(image.y);
}

std::string Text(const char* name, const ToolKey& key) {
  return std::string(name) + " " + std::to_string(key.key) + " " + std::to_string(key.repeat);
}

// Writes down every input as "name flags image-x,image-y" (keys: "name key repeat").
class RecordingTool : public Tool {
 public:
  explicit RecordingTool(std::vector<std::string>& log) : log_(log) {}
  void Press(const ToolInput& input) override { log_.push_back(Text("press", input)); }
  void Move(const ToolInput& input) override { log_.push_back(Text("move", input)); }
  void Release(const ToolInput& input) override { log_.push_back(Text("release", input)); }
  void DoubleClick(const ToolInput& input) override { log_.push_back(Text("double", input)); }
  void KeyDown(const ToolKey& key) override { log_.push_back(Text("down", key)); }
  void KeyUp(const ToolKey& key) override { log_.push_back(Text("up", key)); }
  void Character(const ToolKey& key) override { log_.push_back(Text("char", key)); }
  void CaptureLost() override { log_.push_back("lost"); }
  void DragEnter(const ToolInput& input) override { log_.push_back(Text("enter", input)); }
  void DragOver(const ToolInput& input) override { log_.push_back(Text("over", input)); }
  void DragLeave(const ToolInput& input) override { log_.push_back(Text("leave", input)); }
  void Drop(const ToolInput& input) override { log_.push_back(Text("drop", input)); }
  // A frame around the visible part of the document, a line and a polygon.
  void DrawOverlay(OverlayPainter& painter, const CanvasViewGeometry& view) override {
    const PixelPoint topLeft = view.ImageToClient({view.visibleRect.left, view.visibleRect.top});
    const PixelPoint bottomRight = view.ImageToClient({view.visibleRect.right, view.visibleRect.bottom});
    painter.SetPen(OverlayPen{OverlayInk::Invert, 0, 1, true});
    painter.Rectangle({topLeft.x, topLeft.y, bottomRight.x, bottomRight.y});
    painter.SetPen(OverlayPen{OverlayInk::Solid, 0x0000FF, 2, false});
    painter.Line(topLeft, bottomRight);
    const PixelPoint corners[] = {topLeft, {bottomRight.x, topLeft.y}, bottomRight};
    painter.Polyline(corners);
  }

 private:
  std::vector<std::string>& log_;
};

// Writes down every figure.
class RecordingPainter : public OverlayPainter {
 public:
  void SetPen(const OverlayPen& pen) override {
    log.push_back("pen " + std::to_string(int(pen.ink)) + " " + std::to_string(pen.color) + " " +
                  std::to_string(pen.width) + (pen.dotted ? " dotted" : ""));
  }
  void Line(PixelPoint from, PixelPoint to) override { log.push_back("line " + Points({from, to})); }
  void Rectangle(const CanvasRect& r) override { log.push_back("rect " + Points({{r.left, r.top}, {r.right, r.bottom}})); }
  void FillRectangle(const CanvasRect& r) override {
    log.push_back("fill " + Points({{r.left, r.top}, {r.right, r.bottom}}));
  }
  void Ellipse(const CanvasRect& r) override { log.push_back("ellipse " + Points({{r.left, r.top}, {r.right, r.bottom}})); }
  void Polyline(std::span<const PixelPoint> points) override {
    log.push_back("polyline " + Points(std::vector<PixelPoint>(points.begin(), points.end())));
  }
  std::vector<std::string> log;

 private:
  static std::string Points(const std::vector<PixelPoint>& points) {
    std::string text;
    for (const PixelPoint& p : points) text += (text.empty() ? "" : " ") + std::to_string(p.x) + "," + std::to_string(p.y);
    return text;
  }
};

// A 1000 x 800 document at 400 %, scrolled to 900, 700: document pixels
// 225.. and 175.. fill the client area from its corner.
CanvasViewGeometry ZoomedIn() {
  CanvasViewGeometry view;
  view.zoom = 4.0f;
  view.scrollX = 900;
  view.scrollY = 700;
  view.clientWidth = 400;
  view.clientHeight = 300;
  view.imageRect = {0, 0, 400, 300};
  view.visibleRect = {225, 175, 325, 250};
  return view;
}

ToolInput At(int flags, int x, int y) { return ToolInput{flags, {x, y}, ZoomedIn()}; }
ToolKey Key(int key, int repeat = 0) { return ToolKey{key, repeat, 0, ZoomedIn()}; }

class ToolHostTest : public ::testing::Test {
 protected:
  ToolHostTest() {
    host.Register(kBrushTool, std::make_unique<RecordingTool>(brush));
    host.Register({kBlurTool, kSharpenTool}, std::make_unique<RecordingTool>(blur));
  }
  ToolHost host;
  std::vector<std::string> brush;
  std::vector<std::string> blur;
};

}  // namespace

TEST_F(ToolHostTest, TheCurrentToolGetsEveryInputWithTheViewGeometry) {
  host.currentTool = kBrushTool;
  host.OnToolMouseDown(At(kInputLeftButton | kInputShift, 5, 6));
  host.OnToolMouseMove(At(kInputLeftButton | kInputShift, 9, 12));
  host.OnToolMouseUp(At(kInputShift, 400, 300));
  host.OnToolDoubleClick(At(kInputCtrl, 0, 0));
  host.OnToolKeyDown(Key(0x01000004, 1));
  host.OnToolChar(Key(27));
  host.OnToolKeyUp(Key(0x01000004));
  host.OnToolCaptureLost();
  host.OnToolDragEnter(At(kInputLeftButton, -4, -8));
  host.OnToolDragOver(At(kInputLeftButton, 3, 3));
  host.OnToolDragLeave(At(0, 0, 0));
  host.OnToolDrop(At(0, 8, 4));
  EXPECT_THAT(brush, ElementsAre("press 5 227,177", "move 5 228,178", "release 4 325,250", "double 8 225,175",
                                 "down 16777220 1", "char 27 0", "up 16777220 0", "lost", "enter 1 224,173",
                                 "over 1 226,176", "leave 0 225,175", "drop 0 227,176"));
  EXPECT_THAT(blur, IsEmpty());
}

TEST_F(ToolHostTest, OneToolServesItsFamilyAndNumbersWithoutAToolDoNothing) {
  for (const int tool : {int(kBlurTool), int(kSharpenTool)}) {
    host.currentTool = tool;
    host.OnToolMouseDown(At(kInputLeftButton, 1, 1));
  }
  EXPECT_THAT(blur, ElementsAre("press 1 226,176", "press 1 226,176"));
  EXPECT_EQ(host.ToolFor(kBlurTool), host.ToolFor(kSharpenTool));

  // No tool: the start-up state (0), a palette tool not registered yet, and
  // a tool taken away again.
  host.Register(kSharpenTool, nullptr);
  EXPECT_EQ(host.ToolFor(kSharpenTool), nullptr);
  EXPECT_NE(host.ToolFor(kBlurTool), nullptr);
  for (const int tool : {0, int(kMoveTool), int(kSharpenTool)}) {
    host.currentTool = tool;
    host.OnToolMouseDown(At(kInputLeftButton, 1, 1));
    host.OnToolKeyDown(Key(65));
    host.OnToolCaptureLost();
    RecordingPainter painter;
    host.DrawToolOverlay(painter, ZoomedIn());
    EXPECT_THAT(painter.log, IsEmpty());
  }
  EXPECT_THAT(blur, ElementsAre("press 1 226,176", "press 1 226,176"));
  EXPECT_THAT(brush, IsEmpty());
  EXPECT_EQ(host.IsBusy(), false);
}

TEST_F(ToolHostTest, TheOverlayIsDrawnByTheCurrentToolInClientPixels) {
  host.currentTool = kBrushTool;
  RecordingPainter painter;
  host.DrawToolOverlay(painter, ZoomedIn());
  EXPECT_THAT(painter.log, ElementsAre("pen 2 0 1 dotted", "rect 0,0 400,300", "pen 0 255 2", "line 0,0 400,300",
                                       "polyline 0,0 400,0 400,300"));
}

TEST_F(ToolHostTest, TheFileQueueKeepsItsModeAndBusyFlag) {
  host.currentTool = kBrushTool;
  host.EnqueueFiles({});
  EXPECT_FALSE(host.IsBusy());
  EXPECT_EQ(host.mode, 0);

  host.EnqueueFiles({QStringLiteral("/a.png"), QStringLiteral("/b.png")});
  host.EnqueueFiles({QStringLiteral("/c.png")});
  EXPECT_TRUE(host.FileQueueBusy());
  EXPECT_EQ(host.mode, kFileQueueMode);
  EXPECT_EQ(host.currentTool, kBrushTool);
  EXPECT_EQ(host.TakeNextFile(), QStringLiteral("/a.png"));
  EXPECT_EQ(host.TakeNextFile(), QStringLiteral("/b.png"));
  EXPECT_EQ(host.TakeNextFile(), QStringLiteral("/c.png"));
  EXPECT_TRUE(host.FileQueueBusy());  // the mode ends on the step that finds nothing
  EXPECT_EQ(host.TakeNextFile(), QString());
  EXPECT_FALSE(host.IsBusy());
  EXPECT_EQ(host.mode, 0);

  // Ending the queue leaves a gesture's busy flag alone.
  host.busy.store(1);
  host.EndFileQueue();
  EXPECT_TRUE(host.IsBusy());
  EXPECT_FALSE(host.FileQueueBusy());
  host.busy.store(0);
  host.EnqueueFiles({QStringLiteral("/d.png")});
  host.EndFileQueue();
  EXPECT_FALSE(host.IsBusy());
  EXPECT_FALSE(host.HasQueuedFiles());
}
