// The overlay figures drawn with a QPainter on a white picture: which pixels
// each figure covers, and the inks (an inverted figure drawn twice leaves
// the picture as it was).
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <string>

#include "ui/QtOverlayPainter.h"

using namespace lumaro;

namespace {

// Draws overlay figures through QtOverlayPainter on a small white picture and reads the pixels
// back. Figures go through Paint, which sets the pen and runs the drawing, and Shape then turns
// the picture into text that can be compared with a sketch. The inks are checked by single pixels,
// and the last test looks at the QPainter after the overlay is gone. White is written with full
// alpha because that is how QImage returns the pixels of an RGB32 picture.
constexpr QRgb kWhite = 0xFFFFFFFF;

QImage White() {
  // The sketches below depend on this size: 10 rows of 12 characters.
  QImage image(12, 10, QImage::Format_RGB32);
  // A new QImage holds undefined pixels until it is filled.
  image.fill(kWhite);
  return image;
}

// The picture as rows of '.' (white) and '#' (anything else).
std::string Shape(const QImage& image) {
  std::string text;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) text += image.pixel(x, y) == kWhite ? '.' : '#';
    text += '\n';
  }
  return text;
}

template <typename Draw>
void Paint(QImage& image, const OverlayPen& pen, Draw draw) {
  // The overlay is declared after the painter and so destroyed before it, and both are gone before
  // the caller reads the image.
  QPainter painter(&image);
  QtOverlayPainter overlay(painter);
  overlay.SetPen(pen);
  draw(overlay);
}

}  // namespace

TEST(QtOverlayPainter, FiguresCoverTheirPixels) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*draw)(OverlayPainter&);
    const char* shape;
  };
  const Case cases[] = {
      {"rectangle excludes its right and bottom edge", [](OverlayPainter& p) { p.Rectangle({2, 2, 7, 6}); },
       "............\n"
       "............\n"
       "..#####.....\n"
       "..#...#.....\n"
       "..#...#.....\n"
       "..#####.....\n"
       "............\n"
       "............\n"
       "............\n"
       "............\n"},
      {"fill", [](OverlayPainter& p) { p.FillRectangle({1, 7, 4, 9}); },
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       ".###........\n"
       ".###........\n"
       "............\n"},
      {"empty rectangles draw nothing",
       [](OverlayPainter& p) {
         // Zero width, then zero height, then a rectangle whose right and bottom lie before its
         // left and top.
         p.Rectangle({4, 4, 4, 8});
         p.FillRectangle({4, 4, 8, 4});
         p.Ellipse({5, 5, 2, 2});
       },
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "............\n"},
      {"lines leave out their last point",
       [](OverlayPainter& p) {
         // From x = 1 to x = 5 the pixels 1 to 4 are covered.
         p.Line({1, 1}, {5, 1});
         p.Line({9, 1}, {9, 5});
       },
       "............\n"
       ".####....#..\n"
       ".........#..\n"
       ".........#..\n"
       ".........#..\n"
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "............\n"},
      {"a closed polyline inverts each pixel once",
       [](OverlayPainter& p) {
         // The first corner is repeated to close the figure. A pixel inverted twice would be white
         // again and leave a gap in the ring.
         const PixelPoint points[] = {{1, 1}, {8, 1}, {8, 5}, {1, 5}, {1, 1}};
         p.Polyline(points);
       },
       "............\n"
       ".########...\n"
       ".#......#...\n"
       ".#......#...\n"
       ".#......#...\n"
       ".########...\n"
       "............\n"
       "............\n"
       "............\n"
       "............\n"},
  };
  for (const Case& c : cases) {
    QImage image = White();
    // The inverting pen makes pixels that are covered twice show up as '.'.
    Paint(image, OverlayPen{OverlayInk::Invert, 0, 1, false}, c.draw);
    EXPECT_EQ(Shape(image), c.shape) << c.name;
  }
}

TEST(QtOverlayPainter, TheEllipseTouchesEachSideOfItsRectangle) {
  QImage image = White();
  Paint(image, OverlayPen{OverlayInk::Solid, 0, 1, false}, [](OverlayPainter& p) { p.Ellipse({1, 2, 10, 9}); });
  // Starting values outside the picture, so the first coloured pixel replaces them and an empty
  // picture fails the checks.
  int left = 99, top = 99, right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != kWhite) {
        left = std::min(left, x), top = std::min(top, y);
        right = std::max(right, x), bottom = std::max(bottom, y);
      }
  EXPECT_EQ(left, 1);
  EXPECT_EQ(top, 2);
  // The rectangle ends at 10 and 9, which are excluded, so the last column is 9 and the last row
  // 8.
  EXPECT_EQ(right, 9);
  EXPECT_EQ(bottom, 8);
}

TEST(QtOverlayPainter, Inks) {
  struct Case {
    OverlayPen pen;
    QRgb onWhite;
    bool twiceRestores;
  };
  // Pen colours are 0x00BBGGRR and QRgb is 0xAARRGGBB: the solid 0x00FF8000 has blue FF, green 80
  // and red 00, which reads back as 0xFF0080FF. The inverting pen's own colour has no effect on
  // the result.
  const Case cases[] = {
      {{OverlayInk::Invert, 0x00123456, 1, false}, 0xFF000000, true},
      {{OverlayInk::Xor, 0x000000FF, 1, false}, 0xFF00FFFF, true},  // red (0x00BBGGRR) taken out of white
      {{OverlayInk::Solid, 0x00FF8000, 1, false}, 0xFF0080FF, false},
  };
  for (const Case& c : cases) {
    QImage image = White();
    Paint(image, c.pen, [](OverlayPainter& p) { p.FillRectangle({2, 2, 5, 5}); });
    EXPECT_EQ(image.pixel(3, 3), c.onWhite);
    // The rectangle covers 2 to 4, so (5, 5) is the first pixel outside its corner.
    EXPECT_EQ(image.pixel(5, 5), kWhite);
    Paint(image, c.pen, [](OverlayPainter& p) { p.FillRectangle({2, 2, 5, 5}); });
    EXPECT_EQ(image.pixel(3, 3) == kWhite, c.twiceRestores);
  }
}

TEST(QtOverlayPainter, LeavesThePainterAsItFoundIt) {
  QImage image = White();
  QPainter painter(&image);
  // Unlike the overlay's pen in colour and width, so a pen left behind would be noticed.
  const QPen pen(Qt::green, 3);
  painter.setPen(pen);
  {
    // The inner block ends the overlay's life while the painter is still active; the checks after
    // it see what its destructor put back.
    QtOverlayPainter overlay(painter);
    overlay.SetPen(OverlayPen{OverlayInk::Invert, 0, 1, true});
    overlay.Line({0, 0}, {5, 5});
  }
  EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_SourceOver);
  EXPECT_EQ(painter.pen(), pen);
}
