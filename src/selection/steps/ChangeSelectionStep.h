#pragma once
// The selection replaced by another: the step keeps the other mask and
// exchanges it with the installed one.
#include "layers/HistoryStep.h"

namespace lumaro {

class ChangeSelectionStep : public HistoryStep {
 public:
  // previous: the mask the new one replaced.
  ChangeSelectionStep(LayerPtr previous, QString name) : HistoryStep(std::move(previous), 0, std::move(name)) {}
  void Undo(StepContext& context) override { Redo(context); }
  void Redo(StepContext& context) override;

 protected:
  QString Label() const override { return QStringLiteral("SelectSection"); }
};

}  // namespace lumaro
