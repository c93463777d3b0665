#pragma once
// What a tool draws over the canvas after the view has repainted: rubber
// bands, frames, handles, measure lines, the caret. Coordinates are client
// pixels; rectangles exclude their right and bottom edges. The view
// implements it over its own painter.
#include <cstdint>
#include <span>

#include "tools/CanvasViewGeometry.h"

namespace lumaro {

enum class OverlayInk {
  Solid,   // the pen's colour
  Xor,     // the pen's colour combined with the screen by exclusive or
  Invert,  // the screen inverted; drawing the same figure twice restores it
};

struct OverlayPen {
  OverlayInk ink = OverlayInk::Invert;
  uint32_t color = 0;  // 0x00BBGGRR; unused by Invert
  int width = 1;
  bool dotted = false;
};

class OverlayPainter {
 public:
  virtual ~OverlayPainter() = default;
  // Every figure after this is drawn with the pen.
  virtual void SetPen(const OverlayPen& pen) = 0;
  // Lines leave out their last point, so lines joined end to start cover
  // each pixel once.
  virtual void Line(PixelPoint from, PixelPoint to) = 0;
  // The outline of the pixels left..right-1, top..bottom-1.
  virtual void Rectangle(const CanvasRect& rect) = 0;
  // Every pixel of the rectangle, in the pen's ink.
  virtual void FillRectangle(const CanvasRect& rect) = 0;
  // The outline of the ellipse inscribed in the rectangle.
  virtual void Ellipse(const CanvasRect& bounds) = 0;
  // Connected lines through the points, drawn as one figure; the last point
  // is left out (a polyline back to its start covers the start once).
  virtual void Polyline(std::span<const PixelPoint> points) = 0;
};

}  // namespace lumaro
