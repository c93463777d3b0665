#pragma once
// The eyedropper: the colour the user sees under the pointer (one screen
// pixel, or the average of 3 x 3 or 5 x 5) becomes the foreground colour, on
// the press and on every move while the button is held.
#include "tools/Tool.h"
#include "tools/ToolOptions.h"

namespace lumaro {

class ToolContext;

class EyedropperTool : public Tool {
 public:
  explicit EyedropperTool(ToolContext& context) : context_(context) {}
  bool Press(const ToolInput& input) override;
  void Move(const ToolInput& input) override;
  bool Release(const ToolInput& input) override;
  void ApplyOptions(const ToolOptions& options) override { sample_ = options.sample; }

 private:
  void Sample(const ToolInput& input);

  ToolContext& context_;
  EyedropperSample sample_ = EyedropperSample::Point;
};

}  // namespace lumaro
