/*
 * Moves one layer up or down the list by a number of places. The step's index follows the layer,
 * so undo and redo both start from where it stands now.
 */
#include "layers/steps/RestackStep.h"

#include "layers/LayerManager.h"
#include "layers/steps/StepActions.h"
#include "platform/MessagePrompt.h"

namespace lumaro {

void RestackStep::Undo(StepContext& context) {
  if (up_)
    MoveBy(context, -places_, 1009);
  else
    MoveBy(context, places_, 1007);
}

void RestackStep::Redo(StepContext& context) {
  if (up_)
    MoveBy(context, places_, 1010);
  else
    MoveBy(context, -places_, 1008);
}

bool RestackStep::Join(const HistoryStep& next) {
  const auto* move = dynamic_cast<const RestackStep*>(&next);
  if (!move || move->up_ != up_ || !Layer() || !move->Layer() || Layer()->id != move->Layer()->id) return false;
  places_ += move->places_;
  // Moves from 2 to 3 and on to 5 join as 3 places with index 5, and undo leads back to 2.
  SetIndex(move->Index());
  return true;
}

void RestackStep::MoveBy(StepContext& context, int places, int errorCode) {
  LayerManager& layers = context.Layers();
  const int count = layers.GetLayerCount();
  // Added in 64 bits so that the sum cannot overflow before the range test.
  const int64_t to = int64_t(Index()) + places;
  if (Index() < 0 || Index() >= count || to < 0 || to >= count) {
    ShowInternalError(errorCode);
    return;
  }
  const LayerPtr layer = layers.GetLayerAt(Index() + 1);
  layers.RemoveLayer(layer->id);
  layers.InsertLayer(int(to), layer);
  SelectHeldLayer(layers, layer);
  SetIndex(int(to));
}

}  // namespace lumaro
