#pragma once
// The tools that move the view: the hand scrolls it by dragging (also as the
// temporary tool under Space) and the zoom tool zooms at the pointer or into
// a dragged rectangle. Both show the zoom panel, whose buttons set the view
// sizes.
#include "tools/Tool.h"
#include "tools/ToolOptions.h"

namespace lumaro {

class ToolContext;
class ToolRegistry;

// The zoom panel's buttons "实际像素", "满画布显示" and "打印尺寸".
constexpr int kActualPixelsButton = 1086;
constexpr int kFitOnScreenButton = 1087;
constexpr int kPrintSizeButton = 1088;

// What the zoom panel's buttons do, shared by the two tools that show it.
class ZoomPanelTool : public Tool {
 public:
  explicit ZoomPanelTool(ToolContext& context) : context_(context) {}
  bool Command(int controlId) override;
  bool CommandAvailable(int controlId) const override;

 protected:
  ToolContext& context_;
};

class HandTool : public ZoomPanelTool {
 public:
  using ZoomPanelTool::ZoomPanelTool;
  bool Press(const ToolInput& input) override;
  void Move(const ToolInput& input) override;
  bool Release(const ToolInput& input) override;
  bool CaptureLost() override;

 private:
  PixelPoint press_;
  int scrollX_ = 0;
  int scrollY_ = 0;
};

class ZoomTool : public ZoomPanelTool {
 public:
  using ZoomPanelTool::ZoomPanelTool;
  // Each click zooms three steps.
  static constexpr int kStepsPerClick = 3;

  bool Press(const ToolInput& input) override;
  void Move(const ToolInput& input) override;
  bool Release(const ToolInput& input) override;
  bool CaptureLost() override;
  void ApplyOptions(const ToolOptions& options) override { zoomOut_ = options.zoomOut; }
  void DrawOverlay(OverlayPainter& painter, const CanvasViewGeometry& view) override;

 private:
  CanvasRect Band() const;

  bool zoomOut_ = false;
  bool dragging_ = false;
  PixelPoint press_;
  PixelPoint pointer_;
};

// Registers the hand, zoom, eyedropper and measure tools.
void RegisterViewTools(ToolContext& context, ToolRegistry& registry);

}  // namespace lumaro
