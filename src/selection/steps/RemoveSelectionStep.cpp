/*
 * Undo installs the mask the step holds and Redo installs null; Dropped hands that same mask to
 * ForgetReselect.
 */
#include "selection/steps/RemoveSelectionStep.h"

#include "layers/LayerManager.h"

namespace lumaro {

void RemoveSelectionStep::Undo(StepContext& context) { context.Layers().InstallSelection(Layer()); }

void RemoveSelectionStep::Redo(StepContext& context) { context.Layers().InstallSelection(nullptr); }

void RemoveSelectionStep::Dropped(LayerManager& layers) {
  if (Layer()) layers.ForgetReselect(Layer());
}

}  // namespace lumaro
