#pragma once
// The lasso ("自由选区"): the pointer's path, kept within the picture, is
// closed into a polygon that becomes the selection in the options bar's mode.
#include <QString>
#include <utility>

#include "tools/SelectionTool.h"
#include "tools/ShapePointList.h"

namespace lumaro {

class LassoTool : public SelectionTool {
 public:
  // name: the history name of the selection it draws.
  explicit LassoTool(ToolContext& context, QString name = QStringLiteral("自由选区"))
      : SelectionTool(context), name_(std::move(name)) {}

  bool Press(const ToolInput& input) override;
  void DrawOverlay(OverlayPainter& painter, const CanvasViewGeometry& view) override;
  const ShapePointList& Points() const { return points_; }

 protected:
  void Drag(const ToolInput& input) override;
  void Finish() override;
  void Abandon() override;

 private:
  void Add(ShapePoint point);

  CanvasViewGeometry view_;  // where the document was shown at the press
  PixelPoint press_;         // client pixels, within the picture
  ShapePointList points_;    // document pixels
  CanvasRect bounds_;        // the points, each as a 1 x 1 pixel
  QString name_;
};

}  // namespace lumaro
