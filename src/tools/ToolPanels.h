#pragma once
// The panels of the tool options bar (a tool's row in ToolDescriptors.h says
// which it shows).

namespace lumaro {

enum ToolPanel : unsigned {
  kZoomPanel = 1u << 0,
  kMovePanel = 1u << 1,
  kSelectionModePanel = 1u << 2,
  kColourRangePanel = 1u << 3,
  kBucketOpacityPanel = 1u << 4,
  kGradientPanel = 1u << 5,
  kBrushPanel = 1u << 6,
  kClonePanel = 1u << 7,
  kPatchPanel = 1u << 8,
  kToneRangePanel = 1u << 9,  // dodge and burn
  kSpongePanel = 1u << 10,
  kEyedropperPanel = 1u << 11,
  kMeasurePanel = 1u << 12,
  kCropPanel = 1u << 13,
  kCropFramePanel = 1u << 14,  // shown beside the crop panel while a frame is open
  kTextPanel = 1u << 15,
  kPenPanel = 1u << 16,
  kFreeTransformPanel = 1u << 17,
};

}  // namespace lumaro
