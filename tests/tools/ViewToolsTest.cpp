// The tools that move the view and measure it: the hand drag, the zoom
// clicks and rectangle, the eyedropper's sample sizes and the measure line's
// drag modes and readouts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "ToolHostFixture.h"
#include "pixel/CoordinateLimit.h"
#include "tools/MeasureReadouts.h"
#include "tools/MeasureTool.h"
#include "tools/ShiftConstraint.h"
#include "tools/ViewTools.h"

using namespace lumaro;
using namespace lumaro::testing;
using ::testing::ElementsAre;

namespace {

// A 400 x 300 document at 100 %, scrolled by 50, 40 in a 200 x 100 client area.
CanvasViewGeometry Scrolled() {
  CanvasViewGeometry view;
  view.zoom = 1.0f;
  view.scrollX = 50;
  view.scrollY = 40;
  view.clientWidth = 200;
  view.clientHeight = 100;
  view.imageRect = {0, 0, 200, 100};
  view.visibleRect = {50, 40, 250, 140};
  return view;
}

class ViewToolsTest : public ToolHostFixture {
 protected:
  ViewToolsTest() : ToolHostFixture(400, 300, Scrolled()) {}
};

}  // namespace

TEST_F(ViewToolsTest, HandScrollsWithThePointerAndIsTheToolAfterStart) {
  EXPECT_EQ(host.CurrentTool(), kHandTool);
  host.OnToolMouseDown(At(kInputLeftButton, 100, 50));
  EXPECT_TRUE(view.captured);
  host.OnToolMouseMove(At(kInputLeftButton, 90, 70));
  host.OnToolMouseMove(At(0, 0, 0));  // no button: no scroll
  host.OnToolMouseUp(At(0, 80, 75));
  EXPECT_FALSE(view.captured);
  EXPECT_FALSE(host.IsBusy());
  EXPECT_THAT(view.calls, ElementsAre("scroll 60,20"));
}

TEST_F(ViewToolsTest, ZoomClicksStepThreeTimesAndARectangleFillsTheView) {
  ASSERT_EQ(host.SelectTool(kZoomTool), 1);
  Drag({30, 40}, {31, 41});  // shorter than 4 pixels: a click
  host.Options().zoomOut = true;
  host.OptionsEdited();
  Drag({10, 20}, {10, 20});
  host.Options().zoomOut = false;
  host.OptionsEdited();
  // 40 x 20 client pixels around 120, 60 (document 170, 100) fill 200 x 100: x 5.
  Drag({100, 50}, {139, 69});
  EXPECT_THAT(view.calls, ElementsAre("in 30,40", "in 30,40", "in 30,40", "out 10,20", "out 10,20", "out 10,20",
                                      "zoom 5.000000 170.000000,100.000000 at 100,50"));
  // The zoom panel's view sizes.
  view.calls.clear();
  for (const int button : {kActualPixelsButton, kFitOnScreenButton, kPrintSizeButton}) {
    EXPECT_TRUE(host.ToolCommandAvailable(button));
    EXPECT_TRUE(host.RunToolCommand(button));
  }
  EXPECT_FALSE(host.RunToolCommand(kMeasureClearButton));
  EXPECT_THAT(view.calls, ElementsAre("mode 1", "mode 2", "mode 3"));
}

TEST_F(ViewToolsTest, EyedropperTakesTheShownColourOnPressAndWhileDragging) {
  ASSERT_EQ(host.SelectTool(kEyedropperTool), 1);
  host.SetColors(0, 0x445566);
  host.Options().sample = EyedropperSample::Average5;
  host.OptionsEdited();
  host.OnToolMouseDown(At(kInputLeftButton, 7, 8));
  EXPECT_EQ(host.Foreground(), 7085u);  // the fake view's colour: x, y and size
  host.OnToolMouseMove(At(kInputLeftButton, 9, 1));
  EXPECT_EQ(host.Foreground(), 9015u);
  host.OnToolMouseUp(At(0, 20, 20));
  host.OnToolMouseMove(At(0, 30, 30));
  EXPECT_EQ(host.Foreground(), 9015u);
  EXPECT_EQ(host.Background(), 0x445566u);
}

TEST_F(ViewToolsTest, MeasureLineDragModesFollowWherePressed) {
  ASSERT_EQ(host.SelectTool(kMeasureTool), 1);
  host.Options().measureUnit = MeasureUnit::Pixels;
  host.OptionsEdited();
  auto& measure = static_cast<MeasureTool&>(*host.Tools().ToolFor(kMeasureTool));
  // A line from client 20,20 to 120,20: document 70,60 to 170,60.
  Drag({20, 20}, {120, 20});
  ASSERT_TRUE(measure.HasLine());
  EXPECT_EQ(frame.measure, QStringList({"X:70", "Y:60", "W:100", "H:0", "A:0.00", "D:100"}));

  struct Case {
    PixelPoint press;
    MeasureTool::Drag mode;
  };
  const Case cases[] = {{{125, 20}, MeasureTool::Drag::End},  // 5 pixels from the end
                        {{20, 26}, MeasureTool::Drag::Start},
                        {{70, 23}, MeasureTool::Drag::WholeLine},  // 50 from both ends, 3 beside
                        {{70, 27}, MeasureTool::Drag::NewLine}};
  for (const Case& c : cases) {
    host.OnToolMouseDown(At(kInputLeftButton, c.press.x, c.press.y));
    EXPECT_EQ(measure.DragMode(), c.mode) << c.press.x << "," << c.press.y;
    host.OnToolMouseUp(At(0, c.press.x, c.press.y));
    EXPECT_TRUE(measure.HasLine());  // a press without a drag keeps the line
  }
  // Dragging the whole line with Shift keeps its offset horizontal.
  Drag({70, 20}, {100, 30}, kInputShift);
  EXPECT_TRUE(measure.Start() == (PixelPoint{100, 60}));
  EXPECT_TRUE(measure.End() == (PixelPoint{200, 60}));
  // Another tool's options clear it.
  ASSERT_EQ(host.SelectTool(kHandTool), 1);
  EXPECT_FALSE(measure.HasLine());
  EXPECT_EQ(frame.measure, EmptyMeasureReadouts());
}

TEST(MeasureReadouts, AngleSignsAndUnits) {
  struct Case {
    PixelPoint end;
    double angle;
  };
  // From 0,0: right 0, up 90, left 180, down -90, and the diagonals (the
  // degree factor is a little off, so within 1e-5).
  for (const Case c : {Case{{10, 0}, 0}, Case{{0, -10}, 90}, Case{{-10, 0}, 180}, Case{{0, 10}, -90},
                       Case{{10, -10}, 45}, Case{{-10, -10}, 135}, Case{{-10, 10}, -135}, Case{{10, 10}, -45},
                       Case{{0, 0}, 0}})
    EXPECT_NEAR(MeasureAngle({0, 0}, c.end), c.angle, 1e-5) << c.end.x << "," << c.end.y;
  EXPECT_EQ(MeasureReadouts({3, 4}, {3, 4}, 0, MeasureUnit::Centimetres, true),
            QStringList({"X:300.00", "Y:400.00", "W:0.00", "H:0.00", "A:0.00", "D:0.00"}));  // resolution 0 counts as 1
}

TEST(ShiftConstraint, SnapsToTheNearestOfEightDirections) {
  struct Case {
    PixelPoint point;
    PixelPoint expected;
  };
  const Case cases[] = {
      {{30, 10}, {30, 0}},   {{30, 20}, {30, 30}},  {{10, 30}, {0, 30}},   {{-30, 10}, {-30, 0}},
      {{-30, 20}, {-30, 30}}, {{-30, -20}, {-30, -30}}, {{30, -20}, {30, -30}}, {{3, -30}, {0, -30}},
      {{0, 17}, {0, 17}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ConstrainToAngle({0, 0}, c.point), c.expected) << c.point.x << "," << c.point.y;
  // Across the whole int range the angle is still right (about 27 degrees:
  // diagonal), and the point it gives stays within the coordinate limit.
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  EXPECT_EQ(ConstrainToAngle({kMin, 0}, {kMax, kMax - 10}), (PixelPoint{kMax, kCoordinateLimit}));
  EXPECT_EQ(ConstrainToAngle({kMax, 0}, {kMin, kMin}), (PixelPoint{kMin, -kCoordinateLimit}));
}
