#pragma once
// The polygon lasso ("多边形选区"): each click adds a corner; a click close to
// the first corner, a double-click or the loss of the mouse grab closes the
// polygon, which becomes the selection in the options bar's mode; Esc
// abandons it. The tool stays busy from the first press until then.
#include "tools/SelectionTool.h"
#include "tools/ShapePointList.h"

namespace lumaro {

class PolygonLassoTool : public SelectionTool {
 public:
  // A release within this many client pixels of the first corner closes the
  // polygon (left and top inclusive, right and bottom exclusive).
  static constexpr int kCloseDistance = 4;

  explicit PolygonLassoTool(ToolContext& context) : SelectionTool(context) {}

  bool Press(const ToolInput& input) override;
  bool PressWhileBusy(const ToolInput& input) override { (void)input; return active_; }
  void Move(const ToolInput& input) override;
  bool Release(const ToolInput& input) override;
  bool DoubleClick(const ToolInput& input) override;
  bool Escape() override;
  bool CaptureLost() override;
  void DrawOverlay(OverlayPainter& painter, const CanvasViewGeometry& view) override;
  // The corners so far, client pixels.
  const ShapePointList& Corners() const { return corners_; }

 protected:
  void Abandon() override;

 private:
  // Turns the corners into the selection; false (the gesture is over).
  bool Close();

  bool active_ = false;
  CanvasViewGeometry view_;  // where the document was shown at the first press
  ShapePointList corners_;
  PixelPoint pointer_;
};

}  // namespace lumaro
