/*
 * Trades the held layer object for the one shown at the same index.
 */
#include "layers/steps/ReplaceLayerStep.h"

#include "layers/LayerManager.h"
#include "layers/steps/StepActions.h"

namespace lumaro {

void ReplaceLayerStep::Redo(StepContext& context) {
  LayerManager& layers = context.Layers();
  const LayerPtr shown = layers.GetLayerAt(Index() + 1);
  if (!shown || !Layer()) return;
  layers.RemoveLayer(shown->id);
  layers.InsertLayer(Index(), Layer());
  layers.TransferLinks(*Layer(), *shown);
  SelectHeldLayer(layers, Layer());
  // Comes last, because Layer() must mean the incoming object until here.
  SetLayer(shown);
}

}  // namespace lumaro
