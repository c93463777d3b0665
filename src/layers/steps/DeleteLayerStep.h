#pragma once
// A layer taken out of the list. Undo puts it back at its place.
#include "layers/HistoryStep.h"

namespace lumaro {

class DeleteLayerStep : public HistoryStep {
 public:
  // index: the list index the layer had.
  DeleteLayerStep(LayerPtr layer, int index) : HistoryStep(std::move(layer), index, {}) {}
  void Undo(StepContext& context) override;
  void Redo(StepContext& context) override;

 protected:
  QString Label() const override { return QStringLiteral("删除图层"); }
};

}  // namespace lumaro
