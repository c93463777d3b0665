#pragma once
// The history steps of the selection: a selection made where there was none,
// one changed, and one removed. Each keeps the other mask and exchanges it
// with the installed one.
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

class ChangeSelectionStep : public HistoryStep {
 public:
  // previous: the mask the new one replaced.
  ChangeSelectionStep(LayerPtr previous, QString name) : HistoryStep(std::move(previous), 0, std::move(name)) {}
  void Undo(StepContext& context) override { Redo(context); }
  void Redo(StepContext& context) override;

 protected:
  QString Label() const override { return QStringLiteral("SelectSection"); }
};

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
