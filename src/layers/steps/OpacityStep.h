#pragma once
// A layer's opacity changed. Undo and redo exchange the opacity kept with
// the one shown; a change recorded again for the same layer joins the first
// row.
#include "layers/HistoryStep.h"

namespace lumaro {

class OpacityStep : public HistoryStep {
 public:
  OpacityStep(LayerPtr layer, int index, int oldOpacity)
      : HistoryStep(std::move(layer), index, {}), opacity_(oldOpacity) {}
  void Undo(StepContext& context) override { Redo(context); }
  void Redo(StepContext& context) override;
  bool Join(const HistoryStep& next) override;

 protected:
  QString Label() const override { return QStringLiteral("设置图层不透明度"); }

 private:
  int opacity_;
};

}  // namespace lumaro
