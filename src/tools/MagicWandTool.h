#pragma once
// The magic wand ("魔棒选区"): a click on the current pixel layer selects the
// pixels whose colour lies within the colour range of the clicked one, all
// over the layer or only those connected to it, combined with the selection
// in the options bar's mode. A press on a selected pixel in the mode
// "新选区" drags the selection outline instead.
#include "tools/SelectionTool.h"

namespace lumaro {

class MagicWandTool : public SelectionTool {
 public:
  explicit MagicWandTool(ToolContext& context) : SelectionTool(context) {}

  bool Press(const ToolInput& input) override;
  void ApplyOptions(const ToolOptions& options) override;

 private:
  int tolerance_ = 32;
  bool contiguous_ = false;
};

}  // namespace lumaro
