// Client pixels of a canvas view to document pixels and back, at the zooms
// and placements a view has: centred small images, scrolled large ones.
#include <gtest/gtest.h>

#include <limits>

#include "pixel/CoordinateLimit.h"
#include "tools/CanvasViewGeometry.h"

using namespace lumaro;

namespace {

CanvasViewGeometry Placed(float zoom, int imageLeft, int imageTop, int visibleLeft, int visibleTop) {
  CanvasViewGeometry view;
  view.zoom = zoom;
  view.imageRect = {imageLeft, imageTop, imageLeft + 400, imageTop + 300};
  view.visibleRect = {visibleLeft, visibleTop, visibleLeft + 100, visibleTop + 100};
  return view;
}

}  // namespace

TEST(CanvasViewGeometry, ClientToImage) {
  struct Case {
    float zoom;
    int imageLeft, visibleLeft;
    int client;
    int image;
  };
  const Case cases[] = {
      {1.0f, 10, 0, 10, 0},       // the image's first pixel, centred
      {1.0f, 10, 0, 9, -1},       // left of the image
      {0.25f, 0, 40, 3, 52},      // zoomed out and scrolled
      {4.0f, 0, 225, 4, 226},     // whole document pixel
      {4.0f, 0, 225, 5, 227},     // a fraction of 0.25 rounds up
      {20.0f, 0, 0, 21, 1},       // a fraction of 0.05 does not
      {10.0f, 0, 0, 1, 1},        // a fraction of exactly 0.1 rounds up
      {4.0f, 10, 0, 5, -1},       // negative: toward zero
      {0.001f, 0, 0, 1, 20},      // a zoom below 0.01 counts as 0.05
      {8.0f, 0, 7, 0, 7},
  };
  for (const Case& c : cases) {
    const CanvasViewGeometry view = Placed(c.zoom, c.imageLeft, c.imageLeft + 1, c.visibleLeft, c.visibleLeft + 2);
    const PixelPoint got = view.ClientToImage({c.client, c.client + 1});
    EXPECT_EQ(got, (PixelPoint{c.image, c.image + 2})) << "zoom " << c.zoom << " client " << c.client;
  }
}

TEST(CanvasViewGeometry, ImageToClient) {
  struct Case {
    float zoom;
    int imageLeft, visibleLeft;
    int image;
    int client;
  };
  const Case cases[] = {
      {4.0f, 0, 225, 227, 8},
      {0.25f, 0, 40, 52, 3},
      {0.3f, 5, 0, 10, 8},    // 3.0000001 truncates to 3
      {0.3f, 5, 0, 1, 5},     // 0.3 truncates to 0
      {0.5f, 0, 0, -3, -1},   // toward zero
  };
  for (const Case& c : cases) {
    const CanvasViewGeometry view = Placed(c.zoom, c.imageLeft, c.imageLeft, c.visibleLeft, c.visibleLeft);
    EXPECT_EQ(view.ImageToClient({c.image, c.image}), (PixelPoint{c.client, c.client}))
        << "zoom " << c.zoom << " image " << c.image;
  }
}

// The zooms a view takes. Reduced, a client pixel maps to a document pixel
// and back to itself; enlarged, every document pixel comes back from its
// client pixel (the client pixels inside an enlarged document pixel round up
// to the next one from a tenth of it, so they do not all come back).
TEST(CanvasViewGeometry, RoundTrips) {
  for (const float zoom : {0.05f, 0.25f, 1.0f, 3.7f, 8.0f}) {
    const CanvasViewGeometry view = Placed(zoom, 7, 3, 120, 40);
    for (int c = 0; zoom <= 1.0f && c < 400; c += 3) {
      const PixelPoint client{7 + c, 3 + c};
      EXPECT_EQ(view.ImageToClient(view.ClientToImage(client)), client) << "zoom " << zoom << " client " << c;
    }
    for (int d = 0; zoom >= 1.0f && d < 50; ++d) {
      const PixelPoint image{120 + d, 40 + d};
      EXPECT_EQ(view.ClientToImage(view.ImageToClient(image)), image) << "zoom " << zoom << " image " << d;
    }
  }
}

TEST(CanvasViewGeometry, PointsAtTheEndsOfTheIntRangeMapWithinTheCoordinateLimit) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  // Zoomed out (a client pixel is 20 document pixels) and in (8 client pixels
  // to one), placed away from the origin so that every difference is beyond
  // 32 bits too.
  const CanvasViewGeometry out = Placed(0.05f, -300, -300, 0, 0);
  EXPECT_EQ(out.ClientToImage({kMax, kMin}), (PixelPoint{kCoordinateLimit, -kCoordinateLimit}));
  EXPECT_EQ(out.ClientDistanceToImage({kMax, kMin}), (PixelPoint{kCoordinateLimit, -kCoordinateLimit}));
  const CanvasViewGeometry in = Placed(8.0f, 0, 0, -40, -40);
  EXPECT_EQ(in.ImageToClient({kMax, kMin}), (PixelPoint{kCoordinateLimit, -kCoordinateLimit}));
  EXPECT_EQ(in.ImageToClient({kCoordinateLimit, -kCoordinateLimit}), (PixelPoint{kCoordinateLimit, -kCoordinateLimit}));
}
