#pragma once
// The selection removed (deselect): undo installs it again, redo removes it.
#include "layers/HistoryStep.h"

namespace lumaro {

class RemoveSelectionStep : public HistoryStep {
 public:
  RemoveSelectionStep(LayerPtr removed, QString name) : HistoryStep(std::move(removed), 0, std::move(name)) {}
  void Undo(StepContext& context) override;
  void Redo(StepContext& context) override;
  // The mask kept for "reselect" goes with the step that held it.
  void Dropped(LayerManager& layers) override;

 protected:
  QString Label() const override { return QStringLiteral("CancelSelectSection"); }
};

}  // namespace lumaro
