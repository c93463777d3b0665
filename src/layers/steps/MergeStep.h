#pragma once
// Layers merged into one: the step keeps the merged layers with the list
// index each had; undo takes the result out and puts them back, redo the
// other way round.
#include <vector>

#include "layers/HistoryStep.h"

namespace lumaro {

// A layer absorbed by a merge and the list index it had.
struct MergeSource {
  LayerPtr layer;
  int index = 0;
};

class MergeStep : public HistoryStep {
 public:
  // result: the merged layer, put at index.
  MergeStep(LayerPtr result, int index, const std::vector<MergeSource>& sources);
  void Undo(StepContext& context) override;
  void Redo(StepContext& context) override;
  void ForEachHeldLayer(const std::function<void(const LayerPtr&)>& visit) const override;

 protected:
  QString Label() const override { return QStringLiteral("合并图层"); }

 private:
  std::vector<LayerPtr> merged_;
};

}  // namespace lumaro
