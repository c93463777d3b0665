#include "tools/SelectionPlacement.h"

#include "layers/HistoryRecorder.h"
#include "pixel/CoordinateLimit.h"

namespace lumaro {

void PlaceSelection(ImageDocument& document, Layer& mask, int64_t x, int64_t y) {
  const int placedX = ClampStart(x, mask.width);
  const int placedY = ClampStart(y, mask.height);
  if (mask.x == placedX && mask.y == placedY) return;
  // The renderer reads the mask's place while it draws the outline.
  document.PauseRendering();
  mask.SetPosition(placedX, placedY);
  document.EndRenderPause();
  document.RequestOutline();
}

bool RecordSelectionMove(ImageDocument& document, const LayerPtr& mask, int oldX, int oldY) {
  if (!mask || (mask->x == oldX && mask->y == oldY)) return false;
  HistoryStep step;
  step.code = kStepMove;
  step.layer = mask;
  step.extras.oldX = oldX;
  step.extras.oldY = oldY;
  document.Layers().RecordStep(std::move(step));
  document.RequestOutline();
  return true;
}

}  // namespace lumaro
