#pragma once
// The tool overlay drawn with the view's QPainter. Inverting and exclusive-or
// inks use the raster operations of the painter, which the view's raster
// backing store supports. The painter's state is restored when this ends.
#include <QPainter>

#include "tools/OverlayPainter.h"

namespace lumaro {

class QtOverlayPainter : public OverlayPainter {
 public:
  explicit QtOverlayPainter(QPainter& painter);
  ~QtOverlayPainter() override;
  QtOverlayPainter(const QtOverlayPainter&) = delete;
  QtOverlayPainter& operator=(const QtOverlayPainter&) = delete;

  void SetPen(const OverlayPen& pen) override;
  void Line(PixelPoint from, PixelPoint to) override;
  void Rectangle(const CanvasRect& rect) override;
  void FillRectangle(const CanvasRect& rect) override;
  void Ellipse(const CanvasRect& bounds) override;
  void Polyline(std::span<const PixelPoint> points) override;

 private:
  QPainter& painter_;
  QColor color_;
};

}  // namespace lumaro
