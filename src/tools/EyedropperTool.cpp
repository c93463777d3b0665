/*
 * Samples the colour under the pointer on press and on moves with the left button down, holding
 * the mouse grab from press to release. Release takes no sample, so the last press or move decides
 * the colour.
 */
#include "tools/EyedropperTool.h"

#include "tools/CanvasViewControl.h"
#include "tools/ToolContext.h"

namespace lumaro {

bool EyedropperTool::Press(const ToolInput& input) {
  if (CanvasViewControl* view = context_.ActiveView()) view->Capture(true);
  Sample(input);
  return true;
}

void EyedropperTool::Move(const ToolInput& input) {
  if (input.Has(kInputLeftButton)) Sample(input);
}

bool EyedropperTool::Release(const ToolInput& input) {
  (void)input;
  if (CanvasViewControl* view = context_.ActiveView()) view->Capture(false);
  return false;
}

void EyedropperTool::Sample(const ToolInput& input) {
  CanvasViewControl* view = context_.ActiveView();
  if (!view) return;
  const int size = sample_ == EyedropperSample::Average5 ? 5 : sample_ == EyedropperSample::Average3 ? 3 : 1;
  // SetColors takes both colours, so the background is passed back unchanged.
  context_.SetColors(view->ScreenColour(input.point, size), context_.Background());
}

}  // namespace lumaro
