#pragma once
// The tool numbers. A tool's number is the control id of its button in the
// tools palette; the free transform and the batch open of several files are
// modes that are never chosen from the palette.

namespace lumaro {

enum ToolId : int {
  kHandTool = 1025,
  kMoveTool = 1026,
  kLassoTool = 1031,
  kCropTool = 1032,
  kBrushTool = 1034,
  kTextTool = 1039,
  kPenTool = 1041,
  kMagicWandTool = 1070,
  kRectangleMarqueeTool = 1073,
  kEllipseMarqueeTool = 1074,
  kPolygonLassoTool = 1075,
  kEraserTool = 1076,
  kCloneStampTool = 1077,
  kEyedropperTool = 1080,
  kZoomTool = 1082,
  kHealingBrushTool = 1092,
  kPatchTool = 1102,
  kPaintBucketTool = 1105,
  kGradientTool = 1107,
  kDodgeBurnTool = 1115,
  kSpongeTool = 1117,
  kMeasureTool = 1122,
  kBlurTool = 1125,
  kSharpenTool = 1126,
  // Modes.
  kFreeTransformMode = 1089,
  kFileQueueMode = 1096,
};

}  // namespace lumaro
