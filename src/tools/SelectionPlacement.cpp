/*
 * Splits a move of the selection mask into placing it, which may happen many times, and recording
 * it once at the end.
 */
#include "tools/SelectionPlacement.h"

#include "layers/steps/MoveStep.h"
#include "pixel/CoordinateLimit.h"

namespace lumaro {

void PlaceSelection(ImageDocument& document, Layer& mask, int64_t x, int64_t y) {
  const int placedX = ClampStart(x, mask.width);
  const int placedY = ClampStart(y, mask.height);
  // Compared after clamping, so pulling further past the limit causes no new pause or outline
  // request.
  if (mask.x == placedX && mask.y == placedY) return;
  // The renderer reads the mask's place while it draws the outline.
  document.PauseRendering();
  mask.SetPosition(placedX, placedY);
  document.EndRenderPause();
  document.RequestOutline();
}

bool RecordSelectionMove(ImageDocument& document, const LayerPtr& mask, int oldX, int oldY) {
  if (!mask || (mask->x == oldX && mask->y == oldY)) return false;
  // The mask already sits at its new place, so the step is given the old corner.
  document.Layers().RecordStep(std::make_unique<MoveStep>(mask, 0, oldX, oldY));
  document.RequestOutline();
  return true;
}

}  // namespace lumaro
