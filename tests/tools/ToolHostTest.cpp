// The tool host hands each input of the view to the current tool, with the
// view's geometry, and keeps its modes and busy flag as before.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include <functional>

#include "FakeFileSystem.h"
#include "ScriptedPrompt.h"
#include "document/ImageDocument.h"
#include "ToolFakes.h"
#include "tools/ToolHost.h"
#include "tools/ToolPanels.h"
#include "workspace/FileQueue.h"
#include "workspace/Workspace.h"

using namespace lumaro;
using namespace lumaro::testing;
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

// Writes down every input as "name flags image-x,image-y" (keys: "name key
// repeat"). A press begins a gesture; the release ends it unless the tool
// keeps it (a frame that stays open).
class RecordingTool : public Tool {
 public:
  // The log belongs to the fixture and is held by reference, so a test can still read it after the
  // tool has been handed over to the host.
  explicit RecordingTool(std::vector<std::string>& log) : log_(log) {}
  bool Press(const ToolInput& input) override {
    log_.push_back(Text("press", input));
    return true;
  }
  // The separate "busy press" text tells a press inside an open gesture from one that begins a
  // gesture; true keeps the gesture going.
  bool PressWhileBusy(const ToolInput& input) override {
    log_.push_back(Text("busy press", input));
    return true;
  }
  void Move(const ToolInput& input) override { log_.push_back(Text("move", input)); }
  void Hover(const ToolInput& input) override { log_.push_back(Text("hover", input)); }
  // The result says whether the gesture stays open after the button is up. With keepsGesture set,
  // the host remains busy until a double-click, Esc or the loss of the capture ends it.
  bool Release(const ToolInput& input) override {
    log_.push_back(Text("release", input));
    return keepsGesture;
  }
  bool DoubleClick(const ToolInput& input) override {
    log_.push_back(Text("double", input));
    return false;
  }
  // False does not end a gesture here: the first test sends a key in the middle of a drag and
  // still expects the release to arrive as part of that drag.
  bool KeyDown(const ToolKey& key, bool busy) override {
    log_.push_back(Text(busy ? "busy down" : "down", key));
    return false;
  }
  void KeyUp(const ToolKey& key) override { log_.push_back(Text("up", key)); }
  bool Character(const ToolKey& key) override {
    log_.push_back(Text("char", key));
    return false;
  }
  bool Escape() override {
    log_.push_back("esc");
    return false;
  }
  bool CaptureLost() override {
    log_.push_back("lost");
    return false;
  }
  // Notes just the brush diameter, so changes to other options look alike in the log. Choosing a
  // tool hands it the options too, which is why many expected logs begin with "options 10".
  void ApplyOptions(const ToolOptions& options) override {
    log_.push_back("options " + std::to_string(options.brushDiameter));
  }
  void DragEnter(const ToolInput& input) override { log_.push_back(Text("enter", input)); }
  void DragOver(const ToolInput& input) override { log_.push_back(Text("over", input)); }
  void DragLeave(const ToolInput& input) override { log_.push_back(Text("leave", input)); }
  void Drop(const ToolInput& input) override { log_.push_back(Text("drop", input)); }
  // A frame around the visible part of the document, a line and a polygon.
  void DrawOverlay(OverlayPainter& painter, const CanvasViewGeometry& view) override {
    // With ZoomedIn() the visible part maps back to the whole client area: 225 * 4 - 900 = 0 and
    // 175 * 4 - 700 = 0 for the top-left corner, 325 * 4 - 900 = 400 and 250 * 4 - 700 = 300 for
    // the other.
    const PixelPoint topLeft = view.ImageToClient({view.visibleRect.left, view.visibleRect.top});
    const PixelPoint bottomRight = view.ImageToClient({view.visibleRect.right, view.visibleRect.bottom});
    painter.SetPen(OverlayPen{OverlayInk::Invert, 0, 1, true});
    painter.Rectangle({topLeft.x, topLeft.y, bottomRight.x, bottomRight.y});
    painter.SetPen(OverlayPen{OverlayInk::Solid, 0x0000FF, 2, false});
    painter.Line(topLeft, bottomRight);
    // Three corners without a return to the first, so the painter must receive an open line and
    // not a closed triangle.
    const PixelPoint corners[] = {topLeft, {bottomRight.x, topLeft.y}, bottomRight};
    painter.Polyline(corners);
  }
  bool keepsGesture = false;

 private:
  std::vector<std::string>& log_;
};

// Writes down every figure.
// A tool whose gesture has work of its own on the gesture thread: it counts
// its rounds until told to stop.
class ContinuousTool : public Tool {
 public:
  bool Press(const ToolInput&) override { return true; }
  bool Release(const ToolInput&) override { return false; }
  bool HasContinuousWork() const override { return true; }
  // Runs on the gesture thread while the test's own thread reads the counters, hence the atomics.
  // started is set before the first question to goOn, so a call that is told to stop at once can
  // still be told from no call. The loop has no other way out than goOn returning false.
  void ContinuousWork(const std::function<bool()>& goOn) override {
    started.store(true);
    while (goOn()) rounds.fetch_add(1);
  }
  std::atomic<bool> started{false};
  std::atomic<int> rounds{0};
};

// Turns the painter calls into lines of text, with rectangles and ellipses given by their left-top
// and right-bottom corners. A whole overlay, pens and order included, can then be compared in one
// expectation.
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
  // The span is just a view of the caller's array, which in DrawOverlay is a local one, so the
  // points are turned into text before the call returns.
  void Polyline(std::span<const PixelPoint> points) override {
    log.push_back("polyline " + Points(std::vector<PixelPoint>(points.begin(), points.end())));
  }
  std::vector<std::string> log;

 private:
  // Joins the points with single spaces and none in front: 0,0 and 400,300 become "0,0 400,300".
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
  // Follows from the other numbers: 900 / 4 = 225 and 700 / 4 = 175 for the start, (900 + 400) / 4
  // = 325 and (700 + 300) / 4 = 250 for the end. Change zoom, scroll or client size and this
  // rectangle must change with them.
  view.visibleRect = {225, 175, 325, 250};
  return view;
}

ToolInput At(int flags, int x, int y) { return ToolInput{flags, {x, y}, ZoomedIn()}; }
ToolKey Key(int key, int repeat = 0, int held = 0) {
  ToolKey input{key, repeat, 0, ZoomedIn()};
  // held uses the same kInput bits as the pointer flags, for example kInputSpace when the space
  // bar is down.
  input.held = held;
  return input;
}

// A host of its own with recording tools under four numbers, and a clock that moves when the test
// says so. Blur and sharpen share one tool and one log. The host is declared after the document,
// the view and the frame, and is therefore destroyed before them.
class ToolHostTest : public ::testing::Test {
 protected:
  ToolHostTest() {
    fs.directories.insert(QStringLiteral("/scratch/"));
    host.SetFrame(&frame);
    // The lambda reads now at the time of the call, so adding to the field is enough to let time
    // pass for the host.
    host.SetClock([this] { return now; });
    host.Tools().Register(kBrushTool, std::make_unique<RecordingTool>(brush));
    host.Tools().Register({kBlurTool, kSharpenTool}, std::make_unique<RecordingTool>(blur));
    host.Tools().Register(kHandTool, std::make_unique<RecordingTool>(hand));
    host.AttachDocument(&document, &view);
    // Attaching starts a short time in which the first press is dropped. The clock is moved well
    // past it and one press and release are sent, so that the presses of the tests get through.
    // What the hand tool wrote down meanwhile is thrown away.
    now += 1000;
    host.OnToolMouseDown(At(0, 0, 0));  // clears the click guard of the attach
    host.OnToolMouseUp(At(0, 0, 0));
    hand.clear();
  }
  // A failed ASSERT in a helper leaves just the helper; the test itself goes on with the former
  // tool.
  void Choose(int id) { ASSERT_EQ(host.SelectTool(id), 1); }

  FakeFileSystem fs;
  ScriptedPrompt prompt;
  Workspace workspace{fs};
  ImageDocument document{workspace};
  FakeView view{ZoomedIn()};
  FakeFrame frame;
  ToolHost host;
  int64_t now = 5000;
  std::vector<std::string> brush;
  std::vector<std::string> blur;
  std::vector<std::string> hand;
};

}  // namespace

TEST_F(ToolHostTest, InputReachesTheCurrentToolByItsGestureState) {
  Choose(kBrushTool);
  host.OnToolMouseMove(At(kInputShift, 1, 2));              // idle: hover
  host.OnToolMouseDown(At(kInputLeftButton | kInputShift, 5, 6));
  EXPECT_TRUE(host.IsBusy());
  host.OnToolMouseMove(At(kInputLeftButton | kInputShift, 9, 12));
  host.OnToolKeyDown(Key(0x01000004, 1));
  host.OnToolMouseUp(At(kInputShift, 400, 300));
  EXPECT_FALSE(host.IsBusy());
  host.OnToolDoubleClick(At(kInputCtrl, 0, 0));               // idle: ignored
  host.OnToolChar(Key(27));                                   // idle: Esc does nothing
  host.OnToolKeyUp(Key(0x01000004));
  host.OnToolCaptureLost();                                   // idle: nothing
  // The double-click and the capture loss leave no trace, since both came while idle. Esc arrives
  // as an ordinary character and not as "esc" for the same reason. The flags are sums: 5 is the
  // left button (1) and Shift (4), and 4 is what remains after the release.
  EXPECT_THAT(brush, ElementsAre("options 10", "hover 4 226,176", "press 5 227,177", "move 5 228,178",
                                 "busy down 16777220 1", "release 4 325,250", "char 27 0", "up 16777220 0"));
  EXPECT_THAT(blur, IsEmpty());

  // A gesture that stays after the release: presses go to it, and it ends by
  // a double-click, Esc or the capture loss.
  auto& tool = static_cast<RecordingTool&>(*host.Tools().ToolFor(kBrushTool));
  tool.keepsGesture = true;
  // Each of the three calls a method of RecordingTool that returns false, which closes the
  // gesture.
  const std::function<void()> enders[] = {[&] { host.OnToolDoubleClick(At(kInputLeftButton, 0, 0)); },
                                          [&] { host.OnToolChar(Key(27)); }, [&] { host.OnToolCaptureLost(); }};
  for (const auto& end : enders) {
    brush.clear();
    host.OnToolMouseDown(At(kInputLeftButton, 1, 1));
    host.OnToolMouseUp(At(0, 1, 1));
    EXPECT_TRUE(host.IsBusy());
    host.OnToolMouseDown(At(kInputLeftButton, 2, 2));
    end();
    EXPECT_FALSE(host.IsBusy()) << brush.back();
    // The log was cleared before the first press, so entry 0 is that press, entry 1 the release
    // that kept the gesture open, and entry 2 the second press.
    EXPECT_EQ(brush[2], "busy press 1 226,176");
  }
}

TEST_F(ToolHostTest, OneToolServesItsFamilyAndNumbersWithoutAToolDoNothing) {
  for (const int tool : {int(kBlurTool), int(kSharpenTool)}) {
    Choose(tool);
    host.OnToolMouseDown(At(kInputLeftButton, 1, 1));
    host.OnToolMouseUp(At(0, 1, 1));
  }
  // The options are handed over at each choice, even though the same tool object serves both
  // numbers; hence the second "options 10".
  EXPECT_THAT(blur, ElementsAre("options 10", "press 1 226,176", "release 0 226,176", "options 10", "press 1 226,176",
                                "release 0 226,176"));
  EXPECT_EQ(host.Tools().ToolFor(kBlurTool), host.Tools().ToolFor(kSharpenTool));

  // No tool: a palette tool not registered yet, and a tool taken away again.
  host.Tools().Register(kSharpenTool, nullptr);
  // Registering a null tool clears that one number. The shared object lives on for the blur
  // number.
  EXPECT_EQ(host.Tools().ToolFor(kSharpenTool), nullptr);
  EXPECT_NE(host.Tools().ToolFor(kBlurTool), nullptr);
  blur.clear();
  for (const int tool : {int(kMoveTool), int(kSharpenTool)}) {
    // Choosing still succeeds for a number without a tool, as Choose asserts. The input that
    // follows must simply go nowhere, without a gesture beginning.
    Choose(tool);
    host.OnToolMouseDown(At(kInputLeftButton, 1, 1));
    host.OnToolKeyDown(Key(65));
    host.OnToolCaptureLost();
    RecordingPainter painter;
    host.DrawToolOverlay(painter, ZoomedIn());
    EXPECT_THAT(painter.log, IsEmpty());
    EXPECT_FALSE(host.IsBusy());
  }
  EXPECT_THAT(blur, IsEmpty());

  // Without a document a press does nothing.
  Choose(kBrushTool);
  // Choosing the brush has just logged its options; without clearing them the check for an empty
  // log would fail.
  brush.clear();
  host.AttachDocument(nullptr);
  host.OnToolMouseDown(At(kInputLeftButton, 1, 1));
  EXPECT_THAT(brush, IsEmpty());
  EXPECT_FALSE(host.IsBusy());
}

TEST_F(ToolHostTest, TheOverlayIsDrawnByTheCurrentToolInClientPixels) {
  Choose(kBrushTool);
  RecordingPainter painter;
  host.DrawToolOverlay(painter, ZoomedIn());
  // The pens are logged as ink, colour and width: 0x0000FF appears as 255. Each figure must follow
  // its own pen, so the order of the entries matters as much as their numbers.
  EXPECT_THAT(painter.log, ElementsAre("pen 2 0 1 dotted", "rect 0,0 400,300", "pen 0 255 2", "line 0,0 400,300",
                                       "polyline 0,0 400,0 400,300"));
}

TEST_F(ToolHostTest, ChoosingAToolShowsItsPanelsHintAndCursorAndIsRefusedWhileBusy) {
  // No tool is registered under this number in the fixture, yet palette, panels, hint and cursor
  // must follow the choice. They do not depend on a tool object being there.
  Choose(kEyedropperTool);
  EXPECT_EQ(host.CurrentTool(), kEyedropperTool);
  EXPECT_EQ(frame.palette, kEyedropperTool);
  EXPECT_EQ(frame.panels, unsigned(kEyedropperPanel));
  EXPECT_EQ(frame.hint, QStringLiteral("点按并拖移可选取新的前景色。"));
  EXPECT_EQ(view.cursors.back(), "kind " + std::to_string(int(ToolCursorKind::Eyedropper)));
  EXPECT_GE(view.focused, 1);

  Choose(kBrushTool);
  host.OnToolMouseDown(At(kInputLeftButton, 1, 1));
  // The brush gesture is still open, so both ways of choosing are refused and the current tool as
  // well as the palette stay where they were.
  EXPECT_EQ(host.SelectTool(kCropTool), 0);
  host.ChooseToolByLetter('M');
  EXPECT_EQ(host.CurrentTool(), kBrushTool);
  EXPECT_EQ(frame.palette, kBrushTool);
  // Applying options during a gesture is an internal error.
  host.OptionsEdited();
  // Exactly one message is expected, so the two refused choices before it must have passed without
  // any prompt.
  EXPECT_THAT(prompt.texts, ElementsAre(QStringLiteral("程序内部出现错误! 1065")));
  host.OnToolMouseUp(At(0, 1, 1));
  // The refused letter did not move the pair memory: M still starts with the rectangle.
  EXPECT_TRUE(host.ChooseToolByLetter('m'));
  EXPECT_EQ(host.CurrentTool(), kRectangleMarqueeTool);
}

TEST_F(ToolHostTest, PairLettersReturnToTheMemberLastUsedAndThenAlternate) {
  struct Step {
    char letter;
    int expected;
  };
  Choose(kBrushTool);
  const Step steps[] = {{'M', kRectangleMarqueeTool}, {'M', kEllipseMarqueeTool}, {'M', kRectangleMarqueeTool},
                        {'M', kEllipseMarqueeTool},   {'B', kBrushTool},            {'M', kEllipseMarqueeTool},
                        {'m', kRectangleMarqueeTool}, {'I', kEyedropperTool},       {'I', kMeasureTool},
                        {'h', kHandTool},             {'I', kMeasureTool},          {'L', kLassoTool},
                        {'O', kDodgeBurnTool},        {'R', kBlurTool},             {'G', kPaintBucketTool},
                        {'J', kHealingBrushTool},     {'J', kPatchTool},            {'Z', kZoomTool}};
  for (const Step& step : steps) {
    EXPECT_TRUE(host.ChooseToolByLetter(step.letter));
    EXPECT_EQ(host.CurrentTool(), step.expected) << step.letter;
  }
  EXPECT_FALSE(host.ChooseToolByLetter('Q'));
  EXPECT_EQ(host.CurrentTool(), kZoomTool);
}

TEST_F(ToolHostTest, APressSoonAfterTheDocumentChangedIsDropped) {
  Choose(kBrushTool);
  struct Case {
    int64_t after;
    bool reaches;
  };
  for (const Case c : {Case{0, false}, Case{50, false}, Case{51, true}}) {
    // Detaching and attaching again starts the guard anew at the present clock value, so c.after
    // is exactly the time between the attach and the press. The limit itself still counts as too
    // soon: 50 is dropped, 51 gets through.
    host.AttachDocument(nullptr);
    host.AttachDocument(&document, &view);
    now += c.after;
    brush.clear();
    host.OnToolMouseDown(At(kInputLeftButton, 1, 1));
    EXPECT_EQ(!brush.empty(), c.reaches) << c.after;
    host.OnToolMouseUp(At(0, 1, 1));
    // Only the first press is guarded.
    brush.clear();
    host.OnToolMouseDown(At(kInputLeftButton, 1, 1));
    host.OnToolMouseUp(At(0, 1, 1));
    // One press and one release, whether or not the press before was dropped.
    EXPECT_EQ(brush.size(), 2u);
  }
}

TEST_F(ToolHostTest, SpaceMakesAPressAHandDragOnlyOutsideAGesture) {
  Choose(kBrushTool);
  // Space held before the press: a hand drag, and the brush is current after it.
  host.OnToolKeyDown(Key(Qt::Key_Space, 0, kInputSpace));
  // The cursor changes with the key alone, before a button is pressed.
  EXPECT_EQ(view.cursors.back(), "kind " + std::to_string(int(ToolCursorKind::Hand)));
  host.OnToolMouseDown(At(kInputLeftButton | kInputSpace, 1, 1));
  host.OnToolMouseMove(At(kInputLeftButton | kInputSpace, 3, 3));
  host.OnToolMouseUp(At(kInputSpace, 3, 3));
  // 33 is the left button (1) plus space (32). The press at 1,1 and the move to 3,3 give the same
  // document point, as four client pixels cover one document pixel. No "options" entry appears,
  // because the hand is borrowed for the drag and not chosen.
  EXPECT_THAT(hand, ElementsAre("press 33 226,176", "move 33 226,176", "release 32 226,176"));
  EXPECT_EQ(host.CurrentTool(), kBrushTool);
  EXPECT_FALSE(host.IsBusy());
  EXPECT_EQ(host.temporary.load(), 0);
  // rfind with position 0 tests for a prefix, so the brush circle must be back whatever its size.
  EXPECT_EQ(view.cursors.back().rfind("brush", 0), 0u);
  // The key itself still went to the brush; 32 is the key code of space here, not a flag. The
  // press, the move and the release did not reach it.
  EXPECT_THAT(brush, ElementsAre("options 10", "down 32 0"));

  // Space during a stroke: the stroke goes on.
  hand.clear();
  host.OnToolMouseDown(At(kInputLeftButton, 1, 1));
  host.OnToolMouseMove(At(kInputLeftButton | kInputSpace, 5, 5));
  host.OnToolMouseUp(At(kInputSpace, 5, 5));
  EXPECT_THAT(hand, IsEmpty());
  EXPECT_THAT(brush, ElementsAre("options 10", "down 32 0", "press 1 226,176", "move 33 227,177", "release 32 227,177"));
}

TEST_F(ToolHostTest, BrushSizeKeysAndModeKeysActOnlyWhereTheirControlsShow) {
  Choose(kHandTool);
  host.StepBrushSize(true);
  // The hand has no brush size control, so the step is ignored and the default of 10 stays.
  EXPECT_EQ(host.Options().brushDiameter, 10);
  Choose(kBrushTool);
  host.StepBrushSize(true);
  EXPECT_EQ(host.Options().brushDiameter, 13);
  EXPECT_EQ(brush.back(), "options 13");
  // The brush circle follows the size at the view's zoom: 13 x 4.
  EXPECT_EQ(view.cursors.back(), "brush 52");
  host.StepBrushSize(false);
  EXPECT_EQ(host.Options().brushDiameter, 10);

  host.PressModeKey(3);
  EXPECT_EQ(host.Options().selectionMode, SelectionMode::New);
  Choose(kMagicWandTool);
  host.PressModeKey(3);
  EXPECT_EQ(host.Options().selectionMode, SelectionMode::Subtract);
  // A number beyond the four selection modes leaves the mode as it is. With the pen the same key
  // is valid and sets penMode 4, one less than the key's number.
  host.PressModeKey(5);
  EXPECT_EQ(host.Options().selectionMode, SelectionMode::Subtract);
  Choose(kPenTool);
  host.PressModeKey(5);
  EXPECT_EQ(host.Options().penMode, 4);
}

TEST_F(ToolHostTest, ColoursResetSwapAndComeFromTheDialog) {
  host.SetColors(0x123456, 0xABCDEF);
  EXPECT_EQ(frame.colours, std::make_pair(uint32_t(0x123456), uint32_t(0xABCDEF)));
  // The text colour follows the foreground.
  EXPECT_EQ(host.Options().textColour, 0x123456u);
  host.SwapColors();
  EXPECT_EQ(host.Foreground(), 0xABCDEFu);
  EXPECT_EQ(host.Background(), 0x123456u);
  frame.chosen = 0x00FF00;
  host.ChooseBackground();
  // The dialog opens with the present background, which is the former foreground after the swap.
  EXPECT_EQ(frame.asked, 0x123456u);
  EXPECT_EQ(host.Background(), 0x00FF00u);
  frame.chosen.reset();
  host.ChooseForeground();  // cancelled
  EXPECT_EQ(host.Foreground(), 0xABCDEFu);
  host.ResetColors();
  EXPECT_EQ(frame.colours, std::make_pair(kBlack, kWhite));
}

TEST(BrushCursor, SizeIsLimitedAndTheCircleIsDrawnFromTheMaskRule) {
  struct Case {
    int diameter;
    float zoom;
    int size;
  };
  // The size is diameter times zoom, cut to a whole number and kept within 5 to 200: 10 * 0.25 =
  // 2.5 is raised to 5, 500 * 8 = 4000 is lowered to 200, and 37 * 1.5 = 55.5 becomes 55.
  for (const Case c : {Case{10, 0.25f, 5}, Case{1, 1.0f, 5}, Case{500, 8.0f, 200}, Case{37, 1.5f, 55}})
    EXPECT_EQ(BrushCursorSize(c.diameter, c.zoom), c.size) << c.diameter << " " << c.zoom;

  // 39 and 40 lie on either side of the size at which the cross appears; 5 and 200 are the limits
  // of the cursor size.
  for (const int size : {5, 39, 40, 200}) {
    const BrushCursorMask mask = BuildBrushCursorMask(size);
    // Rows are padded to whole 16-bit words: a size of 5 takes 2 bytes, 39 and 40 take 6, and 200
    // takes 26.
    EXPECT_EQ(mask.bytesPerRow, 2 * ((size + 15) / 16));
    EXPECT_EQ(mask.hotSpotX, size / 2);
    // For an even size the centre is the left one of the two middle pixels: 40 gives 19, and 19 +
    // 20 = 39 is then the last column.
    const int c = (size - 1) / 2;
    // The rightmost point of the circle, and the cross from 40 pixels on.
    EXPECT_TRUE(mask.Inverted(std::min(size - 1, c + size / 2), c)) << size;
    EXPECT_EQ(mask.Inverted(c, c), size >= 40) << size;
    EXPECT_EQ(mask.Inverted(c + 3, c), size >= 40) << size;
    EXPECT_FALSE(mask.Inverted(c + 4, c)) << size;
  }
}

TEST_F(ToolHostTest, TheFileQueueIsAModeThatRestoresTheTool) {
  FileQueue queue(host);
  Choose(kBrushTool);
  // An empty list must not enter the mode, as there would be no file whose taking could end it.
  queue.Enqueue({});
  EXPECT_FALSE(host.IsBusy());

  queue.Enqueue({QStringLiteral("/a.png"), QStringLiteral("/b.png")});
  // Files added while the queue is running join at its end, and the tool to restore remains the
  // brush.
  queue.Enqueue({QStringLiteral("/c.png")});
  EXPECT_TRUE(queue.Busy());
  EXPECT_EQ(host.CurrentTool(), kFileQueueMode);
  EXPECT_EQ(host.PaletteTool(), kBrushTool);
  EXPECT_EQ(queue.TakeNext(), QStringLiteral("/a.png"));
  EXPECT_EQ(queue.TakeNext(), QStringLiteral("/b.png"));
  EXPECT_EQ(queue.TakeNext(), QStringLiteral("/c.png"));
  EXPECT_TRUE(queue.Busy());  // the mode ends on the step that finds nothing
  EXPECT_EQ(queue.TakeNext(), QString());
  EXPECT_FALSE(host.IsBusy());
  EXPECT_EQ(host.CurrentTool(), kBrushTool);

  // Esc empties the queue and restores the tool.
  queue.Enqueue({QStringLiteral("/d.png"), QStringLiteral("/e.png")});
  host.OnToolChar(Key(27));
  EXPECT_FALSE(host.IsBusy());
  EXPECT_FALSE(queue.HasFiles());
  EXPECT_EQ(host.CurrentTool(), kBrushTool);

  // Ending the queue leaves a gesture's busy flag alone.
  host.busy.store(1);
  // The queue is already empty and out of its mode, so End must not touch a busy flag that it did
  // not set.
  queue.End();
  EXPECT_TRUE(host.IsBusy());
  EXPECT_FALSE(queue.Busy());
  // The flag was set by hand, so no release will clear it.
  host.busy.store(0);
}

// The gesture thread runs the current tool's continuous work for as long as
// its gesture lasts, and nothing once the editor is stopping.
TEST_F(ToolHostTest, TheGestureThreadCarriesOnContinuousWorkWhileTheGestureLasts) {
  host.Tools().Register(kDodgeBurnTool, std::make_unique<ContinuousTool>());
  auto& tool = static_cast<ContinuousTool&>(*host.Tools().ToolFor(kDodgeBurnTool));
  Choose(kDodgeBurnTool);
  std::atomic<int> running{1};
  // Called on the test's own thread, so it has to return by itself when no gesture is open;
  // otherwise the test would hang here.
  host.RunGestureWork(running);  // idle: nothing
  EXPECT_FALSE(tool.started.load());
  host.OnToolMouseDown(At(kInputLeftButton, 5, 5));
  ASSERT_TRUE(host.IsBusy());
  // The thread uses running and the host by reference and must be joined before the test ends.
  // Waiting for three rounds proves that the work repeats while the button is down.
  std::thread gesture([&] { host.RunGestureWork(running); });
  while (tool.rounds.load() < 3) std::this_thread::yield();
  // The release has to come before the join: it is what makes goOn return false, and without it
  // the join would wait forever.
  host.OnToolMouseUp(At(0, 5, 5));
  gesture.join();  // returns because the gesture ended
  EXPECT_FALSE(host.IsBusy());
  // With running at 0 even an open gesture gets no work. The count is read after the thread has
  // been joined, so nothing else can change it before the comparison.
  running.store(0);
  host.OnToolMouseDown(At(kInputLeftButton, 5, 5));
  const int rounds = tool.rounds.load();
  host.RunGestureWork(running);
  EXPECT_EQ(tool.rounds.load(), rounds);
  host.OnToolMouseUp(At(0, 5, 5));
}
