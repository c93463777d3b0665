#pragma once
// The active canvas view as the tools drive it: zoom steps, scrolling, the
// colour shown on the screen, the cursor, repaint and the keyboard focus. The
// window system implements it; the command-line runner has one of its own.
#include <cstdint>
#include <functional>

#include "tools/CanvasViewGeometry.h"
#include "tools/ToolCursor.h"

namespace lumaro {

class CanvasViewControl {
 public:
  virtual ~CanvasViewControl() = default;
  virtual CanvasViewGeometry Geometry() const = 0;
  // One zoom step about a client point: the display ratio times 1.1 (in) or
  // 0.9090909 (out), within 5%..800%; the view is laid out again around the
  // point, repainted, and the status bar shows the ratio.
  virtual void ZoomStepAt(PixelPoint client, bool in) = 0;
  // The zoom (limited to 5%..800%) with the document point (document pixels,
  // fractions allowed) shown at the client point as nearly as the scroll
  // range allows.
  virtual void ZoomAt(float zoom, double documentX, double documentY, PixelPoint client) = 0;
  // Zoom modes 1 actual pixels, 2 fit on screen, 3 print size.
  virtual void SetZoomMode(int mode) = 0;
  // Scroll positions in display pixels, clamped by the view.
  virtual void ScrollTo(int x, int y) = 0;
  // The colour the user sees at a client point (0x00BBGGRR): the screen
  // pixel, or the per-channel average of the size x size pixels around it
  // (size 1, 3 or 5), the grey around the picture included.
  virtual uint32_t ScreenColour(PixelPoint client, int size) const = 0;
  // The cursor over the canvas; the mask is given for the brush circle.
  virtual void InstallCursor(ToolCursorKind kind, const BrushCursorMask* brush) = 0;
  // A repaint (the tool overlays are drawn again after it).
  virtual void Redraw() = 0;
  // A gesture that lowered the drawing quality has ended.
  virtual void RedrawFullQuality() { Redraw(); }
  virtual void TakeFocus() {}
  // The mouse grab of a gesture.
  virtual void Capture(bool on) { (void)on; }
  // Runs task on the view's thread soon; may be called from any thread while
  // the view lives. The task is dropped when the view goes first. A view
  // without an event loop runs nothing.
  virtual void PostToViewThread(std::function<void()> task) { (void)task; }
};

}  // namespace lumaro
