/*
 * Swaps the kept opacity with the layer's own.
 */
#include "layers/steps/OpacityStep.h"

#include "layers/Layer.h"

namespace lumaro {

void OpacityStep::Redo(StepContext&) {
  if (!Layer()) return;
  const int shown = Layer()->GetOpacity();
  Layer()->SetOpacity(opacity_);
  opacity_ = shown;
}

bool OpacityStep::Join(const HistoryStep& next) {
  const auto* change = dynamic_cast<const OpacityStep*>(&next);
  // The first old value stays: after 100 to 80 to 50, undo gives 100.
  return change && Layer() && change->Layer() && Layer()->id == change->Layer()->id;
}

}  // namespace lumaro
