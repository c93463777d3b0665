/*
 * Puts the held layer back at its list index, or takes out whatever layer stands there.
 */
#include "layers/steps/DeleteLayerStep.h"

#include "layers/LayerManager.h"
#include "layers/steps/StepActions.h"

namespace lumaro {

void DeleteLayerStep::Undo(StepContext& context) {
  context.Layers().InsertLayer(Index(), Layer());
  SelectHeldLayer(context.Layers(), Layer());
}

void DeleteLayerStep::Redo(StepContext& context) {
  LayerManager& layers = context.Layers();
  const LayerPtr shown = layers.GetLayerAt(Index() + 1);
  if (shown) layers.RemoveLayer(shown->id);
  // Deleting index 3 selects position 3, the layer just below; index 0 has none below, so position
  // 1 is used.
  layers.SelectLayerAt(Index() > 0 ? Index() : 1);
}

}  // namespace lumaro
