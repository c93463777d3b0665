#pragma once
// A pixel layer or the selection mask moved, or a text layer's text origin.
// Undo and redo exchange the place kept with the place shown. A drag recorded
// again for the same layer joins the first row, which keeps the place before
// the first move.
#include "layers/HistoryStep.h"

namespace lumaro {

class MoveStep : public HistoryStep {
 public:
  // oldX, oldY: the position (text layers: the text origin) before the move.
  MoveStep(LayerPtr layer, int index, int oldX, int oldY, QString name = {})
      : HistoryStep(std::move(layer), index, std::move(name)), x_(oldX), y_(oldY) {}
  void Undo(StepContext& context) override { Redo(context); }
  void Redo(StepContext& context) override;
  bool Join(const HistoryStep& next) override;

 protected:
  QString Label() const override;

 private:
  int x_, y_;
};

}  // namespace lumaro
