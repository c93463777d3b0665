#pragma once
// A layer moved up or down the list by some places. Moves of the same layer
// in the same direction recorded one after another join into one row.
#include "layers/HistoryStep.h"

namespace lumaro {

class RestackStep : public HistoryStep {
 public:
  // index: the list index the layer moved to.
  RestackStep(LayerPtr layer, int index, bool up, int places)
      : HistoryStep(std::move(layer), index, {}), up_(up), places_(places) {}
  void Undo(StepContext& context) override;
  void Redo(StepContext& context) override;
  bool Join(const HistoryStep& next) override;

 protected:
  QString Label() const override { return up_ ? QStringLiteral("上移图层") : QStringLiteral("下移图层"); }

 private:
  // Moves the layer at Index() by places (up when positive).
  void MoveBy(StepContext& context, int places, int errorCode);

  bool up_;
  int places_;
};

}  // namespace lumaro
