/*
 * Undo installs null while the step keeps its mask, so Redo can install it again.
 */
#include "selection/steps/NewSelectionStep.h"

#include "layers/LayerManager.h"

namespace lumaro {

void NewSelectionStep::Undo(StepContext& context) { context.Layers().InstallSelection(nullptr); }

void NewSelectionStep::Redo(StepContext& context) { context.Layers().InstallSelection(Layer()); }

}  // namespace lumaro
