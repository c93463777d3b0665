/*
 * Maps a tool number to the options bar panels that tool shows, as ToolPanel bits joined with |.
 * The answer depends on the number alone, and a number without a case gets 0, no panel.
 */
#include "tools/ToolPanels.h"

#include "tools/ToolId.h"

namespace lumaro {

// The clone stamp, for example, gives kBrushPanel | kClonePanel, 64 + 128 = 192.
unsigned PanelsOfTool(int toolId) {
  switch (toolId) {
    case kHandTool:
    case kZoomTool:
      return kZoomPanel;
    case kMoveTool:
      return kMovePanel;
    case kLassoTool:
    case kRectangleMarqueeTool:
    case kEllipseMarqueeTool:
    case kPolygonLassoTool:
      return kSelectionModePanel;
    case kMagicWandTool:
      return kSelectionModePanel | kColourRangePanel;
    case kPatchTool:
      return kSelectionModePanel | kPatchPanel;
    case kPaintBucketTool:
      return kColourRangePanel | kBucketOpacityPanel;
    case kGradientTool:
      return kGradientPanel;
    case kBrushTool:
    case kEraserTool:
    case kHealingBrushTool:
    case kBlurTool:
    case kSharpenTool:
      return kBrushPanel;
    case kCloneStampTool:
      return kBrushPanel | kClonePanel;
    case kDodgeBurnTool:
      return kBrushPanel | kToneRangePanel;
    case kSpongeTool:
      return kBrushPanel | kSpongePanel;
    case kEyedropperTool:
      return kEyedropperPanel;
    case kMeasureTool:
      return kMeasurePanel;
    // kCropFramePanel is left out here, since whether a frame is open cannot be told from the
    // number.
    case kCropTool:
      return kCropPanel;
    case kTextTool:
      return kTextPanel;
    case kPenTool:
      return kPenPanel;
    case kFreeTransformMode:
      return kFreeTransformPanel;
    default:
      return 0;
  }
}

}  // namespace lumaro
