#pragma once
// A selection made where there was none: undo removes it, redo installs it again.
#include "layers/HistoryStep.h"

namespace lumaro {

class NewSelectionStep : public HistoryStep {
 public:
  NewSelectionStep(LayerPtr mask, QString name) : HistoryStep(std::move(mask), 0, std::move(name)) {}
  void Undo(StepContext& context) override;
  void Redo(StepContext& context) override;

 protected:
  QString Label() const override { return QStringLiteral("SelectSection"); }
};

}  // namespace lumaro
