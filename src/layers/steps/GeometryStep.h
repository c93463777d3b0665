#pragma once
// The whole layer list and the canvas size changed together (a rotation of
// the canvas, a new canvas or image size, a crop): the step keeps the other
// list and size, and undo and redo exchange them with what is shown.
#include <vector>

#include "layers/HistoryStep.h"

namespace lumaro {

class GeometryStep : public HistoryStep {
 public:
  // previous: the list before the change; width, height: the canvas size
  // before it; index: the current layer's list index. With reselect, the
  // layer at that index (or the top one) is made current after each exchange.
  GeometryStep(std::vector<LayerPtr> previous, int width, int height, int index, QString name, bool reselect)
      : HistoryStep(nullptr, index, std::move(name)),
        layers_(std::move(previous)),
        width_(width),
        height_(height),
        reselect_(reselect) {}
  void Undo(StepContext& context) override { Redo(context); }
  void Redo(StepContext& context) override;
  void ForEachHeldLayer(const std::function<void(const LayerPtr&)>& visit) const override;

 protected:
  QString Label() const override { return QString(); }

 private:
  std::vector<LayerPtr> layers_;
  int width_, height_;
  bool reselect_;
};

}  // namespace lumaro
