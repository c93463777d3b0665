/*
 * Moves masks in and out of the installed selection as history is undone and redone, through
 * InstallSelection, which hands back the mask it replaced.
 */
#include "selection/SelectionSteps.h"

#include "layers/LayerManager.h"

namespace lumaro {

void NewSelectionStep::Undo(StepContext& context) { context.Layers().InstallSelection(nullptr); }

void NewSelectionStep::Redo(StepContext& context) { context.Layers().InstallSelection(Layer()); }

// Keeping the returned mask makes this a swap, so running it again restores the former state.
void ChangeSelectionStep::Redo(StepContext& context) { SetLayer(context.Layers().InstallSelection(Layer())); }

void RemoveSelectionStep::Undo(StepContext& context) { context.Layers().InstallSelection(Layer()); }

void RemoveSelectionStep::Redo(StepContext& context) { context.Layers().InstallSelection(nullptr); }

void RemoveSelectionStep::Dropped(LayerManager& layers) {
  if (Layer()) layers.ForgetReselect(Layer());
}

}  // namespace lumaro
