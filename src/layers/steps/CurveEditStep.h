#pragma once
// A curve layer's curve changed in place (the pen's edits): a block of the
// store keeps the curve before and after, and undo and redo put the one or
// the other back on the layer.
#include "layers/HistoryStep.h"
#include "layers/steps/CurveEditData.h"

namespace lumaro {

class CurveEditStep : public HistoryStep {
 public:
  // layer: the curve layer as it is after the edit; before: its curve before.
  CurveEditStep(FileDynamicStore& store, LayerPtr layer, int index, const CurveBefore& before, QString name = {});
  ~CurveEditStep() override;
  void Undo(StepContext& context) override { Restore(context, true); }
  void Redo(StepContext& context) override { Restore(context, false); }
  bool KeepsCurveHandles() const override { return true; }

 protected:
  QString Label() const override { return QStringLiteral("ModifyLineLayer"); }

 private:
  void Restore(StepContext& context, bool before);

  FileDynamicStore& store_;
  BlockId block_ = 0;
};

}  // namespace lumaro
