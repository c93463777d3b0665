#pragma once
// The rectangle and ellipse marquees: a dragged box (from a corner, or from
// its centre with Alt; a square or circle with Shift) becomes the selection,
// combined with the one there was in the options bar's mode. The rectangle
// keeps to the picture while it is dragged; the ellipse is cut at the
// picture's edges when it is applied.
#include "tools/SelectionTool.h"

namespace lumaro {

class MarqueeTool : public SelectionTool {
 public:
  enum class Shape { Rectangle, Ellipse };
  MarqueeTool(ToolContext& context, Shape shape) : SelectionTool(context), shape_(shape) {}

  bool Press(const ToolInput& input) override;
  void DrawOverlay(OverlayPainter& painter, const CanvasViewGeometry& view) override;

 protected:
  void Drag(const ToolInput& input) override;
  void Finish() override;

 private:
  // The box in client pixels, corners ordered.
  CanvasRect Band() const;

  Shape shape_;
  CanvasViewGeometry view_;  // where the document was shown at the press
  PixelPoint press_;
  PixelPoint first_, second_;  // the corners, client pixels
};

}  // namespace lumaro
