#include "tools/SelectionPlacement.h"

#include "layers/HistoryRecorder.h"

namespace lumaro {

void PlaceSelection(ImageDocument& document, Layer& mask, int x, int y) {
  if (mask.x == x && mask.y == y) return;
  // The renderer reads the mask's place while it draws the outline.
  document.PauseRendering();
  mask.SetPosition(x, y);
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
