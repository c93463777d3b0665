#include "ui/ToolCursorPictures.h"

#include <QBitmap>
#include <QImage>

namespace lumaro {

QCursor MakeToolCursor(ToolCursorKind kind, qreal devicePixelRatio) {
  (void)devicePixelRatio;
  switch (kind) {
    case ToolCursorKind::Hand: return QCursor(Qt::OpenHandCursor);
    case ToolCursorKind::Move: return QCursor(Qt::SizeAllCursor);
    case ToolCursorKind::Text: return QCursor(Qt::IBeamCursor);
    case ToolCursorKind::Crop:
    case ToolCursorKind::Measure:
    case ToolCursorKind::Eyedropper:
    case ToolCursorKind::CloneSource: return QCursor(Qt::CrossCursor);
    case ToolCursorKind::Zoom: return QCursor(Qt::PointingHandCursor);
    default: return QCursor(Qt::ArrowCursor);
  }
}

QCursor MakeBrushCursor(const BrushCursorMask& mask) {
  // Bitmap: 1 black, 0 white; with a mask bit 0 the pixel is transparent, and
  // a bitmap 1 where the mask is 0 inverts the screen (X11).
  QImage bits(mask.size, mask.size, QImage::Format_Mono);
  QImage keep(mask.size, mask.size, QImage::Format_Mono);
  bits.fill(0);
  keep.fill(0);
  for (int y = 0; y < mask.size; ++y)
    for (int x = 0; x < mask.size; ++x)
      if (mask.Inverted(x, y)) bits.setPixel(x, y, 1);
  return QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(keep), mask.hotSpotX, mask.hotSpotY);
}

}  // namespace lumaro
