/*
 * Stores what InstallSelection returns as its own layer, ready for the next exchange.
 */
#include "selection/steps/ChangeSelectionStep.h"

#include "layers/LayerManager.h"

namespace lumaro {

void ChangeSelectionStep::Redo(StepContext& context) { SetLayer(context.Layers().InstallSelection(Layer())); }

}  // namespace lumaro
