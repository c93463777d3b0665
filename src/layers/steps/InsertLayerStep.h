#pragma once
// A layer put above the current one: a new layer, a copy, a pasted layer, a
// new text or curve layer. Undo takes it out again; redo puts it back.
#include "layers/HistoryStep.h"

namespace lumaro {

class InsertLayerStep : public HistoryStep {
 public:
  enum class Kind { NewLayer, Duplicate, NewText, NewCurve };
  // index: the list index of the layer it was put above (-1: at the bottom).
  InsertLayerStep(Kind kind, LayerPtr layer, int index, QString name = {});
  void Undo(StepContext& context) override;
  void Redo(StepContext& context) override;

 protected:
  QString Label() const override;

 private:
  Kind kind_;
};

}  // namespace lumaro
