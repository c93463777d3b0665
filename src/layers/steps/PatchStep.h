#pragma once
// Pixels a painting tool changed in place: the patch keeps their old values
// (A 101 where a pixel was not touched), and undo and redo exchange them with
// the layer's pixels at the same canvas points.
#include "layers/HistoryStep.h"

namespace lumaro {

class PatchStep : public HistoryStep {
 public:
  // patch: the kept pixels; index: the list index of the painted layer.
  PatchStep(LayerPtr patch, int index, QString name) : HistoryStep(std::move(patch), index, std::move(name)) {}
  void Undo(StepContext& context) override { Redo(context); }
  void Redo(StepContext& context) override;
  const lumaro::Layer* PixelsBefore() const override { return Layer().get(); }

 protected:
  QString Label() const override { return QStringLiteral("修改"); }
};

}  // namespace lumaro
