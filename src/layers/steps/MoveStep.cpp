/*
 * Swaps a layer's place with the kept one and merges repeated moves of one layer.
 */
#include "layers/steps/MoveStep.h"

#include "layers/Layer.h"
#include "layers/steps/StepActions.h"

namespace lumaro {

void MoveStep::Redo(StepContext& context) {
  if (Layer()) ExchangePlace(context.Layers(), *Layer(), x_, y_);
}

bool MoveStep::Join(const HistoryStep& next) {
  const auto* move = dynamic_cast<const MoveStep*>(&next);
  // The later start is dropped: after x 10 to 20 to 35, undo returns to 10.
  return move && Layer() && move->Layer() && Layer()->id == move->Layer()->id;
}

QString MoveStep::Label() const {
  return Layer() && Layer()->bitCount == 8 ? QStringLiteral("移动选区") : QStringLiteral("移动图层");
}

}  // namespace lumaro
