/*
 * Renders cursor pictures into transparent images, rings them with a contrasting outline and wraps
 * them as QCursor objects. Tool pictures are painted in device-independent units on a canvas
 * scaled by the pixel ratio, many of them by reusing the palette drawings; the brush circle is
 * copied pixel by pixel from a mask. Both ways end in the same outline step, which works on raw
 * pixels, and in a hot spot given in device-independent units. A kind without a picture yields a
 * null image, which becomes the system arrow.
 */
#include "ui/ToolCursorPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <functional>
#include <vector>

#include "tools/ToolId.h"
#include "ui/ToolIcons.h"

namespace lumaro {
namespace {

// Where a palette picture sits inside a cursor picture, leaving room for the outline.
constexpr QPointF kPictureOrigin(5, 5);

int Scale(qreal devicePixelRatio) { return std::max(1, int(std::lround(devicePixelRatio))); }

// Surrounds what is drawn in the image with a ring of `colour`, `radius`
// pixels wide, beneath it.
void Outline(QImage& image, int radius, const QColor& colour) {
  // The square ring is built in two passes, across and then down, which costs less than searching
  // a full square around each pixel. With radius 1, a pixel at (10, 10) marks x 9 to 11 on its own
  // row, and then rows 9 to 11 take the colour. The loops clip at the image edges, so a picture
  // needs a free margin as wide as the radius.
  const int width = image.width();
  const int height = image.height();
  // What is drawn, widened by the radius across and then down.
  std::vector<uint8_t> drawn(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    // Faint antialiased edges, with an alpha of 96 or less, do not widen the ring. The rows are
    // read as QRgb, so the image must have a 32-bit ARGB format.
    for (int x = 0; x < width; ++x) drawn[size_t(y) * width + x] = qAlpha(row[x]) > 96;
  }
  std::vector<uint8_t> across(drawn.size());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int dx = std::max(0, x - radius); dx <= std::min(width - 1, x + radius); ++dx)
        if (drawn[size_t(y) * width + dx]) {
          across[size_t(y) * width + x] = 1;
          break;
        }
  QImage ring(image.size(), QImage::Format_ARGB32_Premultiplied);
  // With equal ratios, drawing the image at (0, 0) below puts its pixels one to one over the ring.
  ring.setDevicePixelRatio(image.devicePixelRatio());
  ring.fill(Qt::transparent);
  // The value goes unconverted into a premultiplied image, so the colour has to be opaque, as the
  // white and black used here are.
  const QRgb fill = colour.rgba();
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(ring.scanLine(y));
    for (int x = 0; x < width; ++x)
      for (int dy = std::max(0, y - radius); dy <= std::min(height - 1, y + radius); ++dy)
        if (across[size_t(dy) * width + x]) {
          row[x] = fill;
          break;
        }
  }
  QPainter painter(&ring);
  painter.drawImage(QPoint(0, 0), image);
  // The painter has to let go of the ring before the image takes it over.
  painter.end();
  image = ring;
}

// A cursor picture painted in device-independent pixels, outlined in white.
CursorPicture Paint(qreal devicePixelRatio, QPointF hotSpot, const std::function<void(QPainter&)>& paint) {
  QImage image(QSize(kCursorSize, kCursorSize) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(devicePixelRatio);
  image.fill(Qt::transparent);
  {
    // The inner block ends this painter before Outline reads the pixels and replaces the image.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
  }
  Outline(image, Scale(devicePixelRatio), Qt::white);
  // Halves round up here: a lasso tip at 5.5 plus the origin's 5 is 10.5 and becomes 11.
  return {image, hotSpot.toPoint()};
}

// A palette picture in black with white paper; the hot spot in its units.
CursorPicture Palette(int toolId, qreal devicePixelRatio, QPointF hotSpot) {
  // The hot spot moves by the same origin as the picture, so callers can give it in the
  // coordinates used by the drawing code.
  return Paint(devicePixelRatio, kPictureOrigin + hotSpot, [toolId](QPainter& painter) {
    painter.translate(kPictureOrigin);
    PaintToolPicture(painter, toolId, Qt::black, Qt::white);
  });
}

QPen Thin() { return QPen(Qt::black, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin); }

// An arrow pointer with its tip at (1, 1).
void Pointer(QPainter& painter) {
  QPainterPath arrow;
  arrow.moveTo(1.5, 1.5);
  arrow.lineTo(1.5, 17.5);
  arrow.lineTo(5.5, 13.5);
  arrow.lineTo(8.5, 20);
  arrow.lineTo(11, 19);
  arrow.lineTo(8, 12.5);
  arrow.lineTo(13.5, 12.5);
  arrow.closeSubpath();
  painter.setPen(Thin());
  painter.setBrush(Qt::black);
  painter.drawPath(arrow);
}

// A cross of lines through the centre, leaving the centre pixel free.
void Crosshair(QPainter& painter, QPointF centre, qreal reach) {
  // The gap of 2 on either side of the centre leaves room for the white ring. Around 10.5 at ratio
  // 1, the strokes end in pixels 8 and 12, the ring takes 9 and 11, and pixel 10 stays clear.
  painter.setPen(Thin());
  painter.drawLine(centre + QPointF(0, -reach), centre + QPointF(0, -2));
  painter.drawLine(centre + QPointF(0, 2), centre + QPointF(0, reach));
  painter.drawLine(centre + QPointF(-reach, 0), centre + QPointF(-2, 0));
  painter.drawLine(centre + QPointF(2, 0), centre + QPointF(reach, 0));
}

// The hot spots repeat points of the palette drawings, such as the lasso's tail end or the centre
// of the wand's star, so a change to a drawing must be carried over here.
CursorPicture PictureOf(ToolCursorKind kind, qreal ratio) {
  switch (kind) {
    case ToolCursorKind::Hand: return Palette(kHandTool, ratio, {11, 11});
    case ToolCursorKind::Lasso: return Palette(kLassoTool, ratio, {5.5, 19.5});
    case ToolCursorKind::Crop: return Palette(kCropTool, ratio, {6.5, 6.5});
    case ToolCursorKind::Bucket: return Palette(kPaintBucketTool, ratio, {17, 17.5});
    case ToolCursorKind::Eyedropper: return Palette(kEyedropperTool, ratio, {2.5, 18.5});
    case ToolCursorKind::Patch: return Palette(kPatchTool, ratio, {10.5, 10.5});
    case ToolCursorKind::MagicWand: return Palette(kMagicWandTool, ratio, {16.5, 5.5});
    case ToolCursorKind::Zoom: return Palette(kZoomTool, ratio, {8.5, 8.5});
    case ToolCursorKind::Pen: return Palette(kPenTool, ratio, {10.5, 20});
    case ToolCursorKind::Move:
      return Paint(ratio, {2, 2}, [](QPainter& painter) {
        painter.translate(1, 1);
        Pointer(painter);
        // The translations add up to 15, and at scale 0.7 the four-way arrow, 1.5 to 19.5 in its
        // own units, lands at about 16 to 28.7, below and right of the pointer and inside the 32
        // units.
        painter.translate(14, 14);
        painter.scale(0.7, 0.7);
        PaintToolPicture(painter, kMoveTool, Qt::black, Qt::white);
      });
    case ToolCursorKind::Text:
      return Paint(ratio, {16, 16}, [](QPainter& painter) {
        painter.setPen(Thin());
        painter.drawLine(QPointF(16.5, 8), QPointF(16.5, 25));
        painter.drawLine(QPointF(12.5, 7.5), QPointF(15.5, 7.5));
        painter.drawLine(QPointF(17.5, 7.5), QPointF(20.5, 7.5));
        painter.drawLine(QPointF(12.5, 25.5), QPointF(15.5, 25.5));
        painter.drawLine(QPointF(17.5, 25.5), QPointF(20.5, 25.5));
        painter.drawLine(QPointF(14.5, 16.5), QPointF(18.5, 16.5));
      });
    case ToolCursorKind::Measure:
      return Paint(ratio, {10, 10}, [](QPainter& painter) {
        // Pixel 10 spans 10 to 11, so a cross centred on 10.5 matches the hot spot of 10.
        Crosshair(painter, {10.5, 10.5}, 8);
        painter.translate(15, 15);
        painter.scale(0.7, 0.7);
        PaintToolPicture(painter, kMeasureTool, Qt::black, Qt::white);
      });
    case ToolCursorKind::CloneSource:
      return Paint(ratio, {15, 15}, [](QPainter& painter) {
        painter.setPen(Thin());
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(15.5, 15.5), 7, 7);
        Crosshair(painter, {15.5, 15.5}, 11);
      });
    case ToolCursorKind::Arrow:
    case ToolCursorKind::Brush:
      // Neither kind has a fixed picture: the brush circle depends on a mask and is made by
      // MakeBrushCursor.
      break;
  }
  return {};
}

QCursor CursorOf(const CursorPicture& picture) {
  return QCursor(QPixmap::fromImage(picture.image), picture.hotSpot.x(), picture.hotSpot.y());
}

}  // namespace

CursorPicture ToolCursorPicture(ToolCursorKind kind, qreal devicePixelRatio) {
  // A ratio of zero or less would leave no usable canvas, so it counts as 1.
  return PictureOf(kind, devicePixelRatio > 0 ? devicePixelRatio : 1.0);
}

QCursor MakeToolCursor(ToolCursorKind kind, qreal devicePixelRatio) {
  const CursorPicture picture = ToolCursorPicture(kind, devicePixelRatio);
  if (picture.image.isNull()) return QCursor(Qt::ArrowCursor);
  return CursorOf(picture);
}

CursorPicture BrushCursorPicture(const BrushCursorMask& mask, qreal devicePixelRatio) {
  // One pixel of room on each side for the black ring.
  const int scale = Scale(devicePixelRatio);
  // A mask of size 15 at scale 2 gives 17 * 2 = 34 pixels a side, and mask pixel (0, 0) fills
  // pixels 2 and 3 both ways.
  const int side = (mask.size + 2) * scale;
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  const QRgb white = qRgba(255, 255, 255, 255);
  for (int y = 0; y < mask.size; ++y)
    for (int x = 0; x < mask.size; ++x)
      if (mask.Inverted(x, y))
        for (int dy = 0; dy < scale; ++dy)
          for (int dx = 0; dx < scale; ++dx) image.setPixel((x + 1) * scale + dx, (y + 1) * scale + dy, white);
  Outline(image, scale, Qt::black);
  // The rounded scale is stored instead of the screen's ratio, so the picture measures exactly
  // mask.size + 2 units and the hot spot shifts by the one-unit margin.
  image.setDevicePixelRatio(scale);
  return {image, QPoint(mask.hotSpotX + 1, mask.hotSpotY + 1)};
}

QCursor MakeBrushCursor(const BrushCursorMask& mask, qreal devicePixelRatio) {
  return CursorOf(BrushCursorPicture(mask, devicePixelRatio));
}

}  // namespace lumaro
