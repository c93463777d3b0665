// The zoom and scroll arithmetic of the canvas view.
#include <gtest/gtest.h>

#include "view/DisplayState.h"
#include "view/ZoomMath.h"

namespace lumaro {
namespace {

TEST(ZoomMathTest, WheelStepsAndLimits) {
  float zoom = 1.0f;
  for (int i = 0; i < 5; ++i) zoom = WheelZoom(zoom, -120);
  EXPECT_EQ(ZoomPercent(zoom), 161);
  for (int i = 0; i < 100; ++i) zoom = WheelZoom(zoom, -120);
  EXPECT_EQ(zoom, kMaxZoom);
  for (int i = 0; i < 200; ++i) zoom = WheelZoom(zoom, 120);
  EXPECT_EQ(zoom, kMinZoom);
  EXPECT_EQ(WheelZoom(0.5f, 0), 0.5f);
}

TEST(ZoomMathTest, ModesAndInitialZoom) {
  struct Case {
    float got;
    float expected;
  } cases[] = {
      {PrintSizeZoom(11811), 0.24000f},  // 300 pixels per inch
      {PrintSizeZoom(2834), 1.0f},       // 72 pixels per inch
      {FitZoom(1000, 700, 4000, 3000), 0.23333f},
      {InitialZoom(1000, 700, 4000, 3000), 0.23333f},
      {InitialZoom(1000, 700, 200, 100), 1.0f},
      {FitZoom(1000, 700, 20, 10), 8.0f},
      {FitZoom(10, 10, 10000, 10000), 0.05f},
      {ClampZoom(100.0f), 8.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.expected, 0.0005f);
}

TEST(ZoomMathTest, PlacementCentresSmallImagesAndRoundsShownWidth) {
  // 200 x 100 at 100% in 1000 x 700: centred with grey around it.
  AxisPlacement x = PlaceAxis(1000, 200, 1.0f, 0);
  EXPECT_EQ(x.clientStart, 400);
  EXPECT_EQ(x.clientEnd, 600);
  EXPECT_EQ(x.visibleEnd, 200);
  const AxisPlacement y = PlaceAxis(700, 100, 1.0f, 0);
  EXPECT_EQ(y.clientStart, 300);
  EXPECT_EQ(y.clientEnd, 400);
  // A wide image scrolled: origin floor(scroll / z), shown width RoundUpFrom(client / z, 0.1).
  x = PlaceAxis(1000, 10000, 0.3f, 300);
  EXPECT_EQ(x.clientStart, 0);
  EXPECT_EQ(x.clientEnd, 1000);
  EXPECT_EQ(x.origin, 999);                // floor(300 / 0.3f) in single precision
  EXPECT_EQ(x.visibleEnd, 999 + 3334);     // 3333.33 rounds up from 0.1
  EXPECT_EQ(PlaceAxis(1000, 4000, 0.3f, 300).visibleEnd, 4000);  // at most the canvas
  EXPECT_EQ(ScrollExtent(4000, 0.23333f), 934);                  // 933.32
}

TEST(ZoomMathTest, RoundUpFrom) {
  EXPECT_EQ(RoundUpFrom(2.0f, 0.1f), 2);
  EXPECT_EQ(RoundUpFrom(2.05f, 0.1f), 2);
  EXPECT_EQ(RoundUpFrom(2.5f, 0.1f), 3);
  EXPECT_EQ(RoundUpFrom(-2.5f, 0.1f), -2);
  EXPECT_EQ(CentredScroll(1000, 4000, 1.0f), 1500);
  EXPECT_EQ(CentredScroll(1000, 200, 1.0f), 0);
}

TEST(ZoomMathTest, TileSpotsCoverEveryDisplayPixelOnce) {
  // Along the wheel's zooms: up to 100% display pixel d is pixel d mod 128 of
  // tile d / 128; above, consecutive display pixels show the same or the next
  // document pixel, so the tiles meet without a gap, and the visible tiles
  // are exactly those that hold the first and last pixel shown.
  for (float zoom = kMinZoom; zoom < kMaxZoom; zoom = WheelZoom(zoom, -120)) {
    int previous = -1;
    for (int d = 0; d < 20000; ++d) {
      const TileSpot spot = TileSpotOf(d, zoom);
      ASSERT_TRUE(spot.offset >= 0 && spot.offset < 128);
      const int pixel = spot.tile * 128 + spot.offset;
      if (zoom <= 1.0f) ASSERT_EQ(pixel, d);
      else ASSERT_TRUE(pixel == previous || pixel == previous + 1) << zoom << " at " << d;
      previous = pixel;
    }
    const RenderView view{zoom, 1001, 333, 900, 700, true};
    const TileRange range = VisibleTiles(view, 100000, 100000);
    EXPECT_EQ(range.firstX, TileSpotOf(1001, zoom).tile);
    EXPECT_EQ(range.lastX, TileSpotOf(1001 + 899, zoom).tile);
    EXPECT_EQ(range.lastY, TileSpotOf(333 + 699, zoom).tile);
  }
}

}  // namespace
}  // namespace lumaro
