#pragma once
// A layer replaced by a changed copy (an edit of its pixels, a text change):
// the step keeps the other object, and undo and redo exchange it with the
// layer at the same place.
#include "layers/HistoryStep.h"

namespace lumaro {

class ReplaceLayerStep : public HistoryStep {
 public:
  enum class Kind { Pixels, Text };
  // layer: the object replaced; index: its list index.
  ReplaceLayerStep(LayerPtr layer, int index, QString name, Kind kind = Kind::Pixels)
      : HistoryStep(std::move(layer), index, std::move(name)), kind_(kind) {}
  void Undo(StepContext& context) override { Redo(context); }
  void Redo(StepContext& context) override;

 protected:
  QString Label() const override {
    return kind_ == Kind::Text ? QStringLiteral("ModifyText") : QStringLiteral("修改");
  }

 private:
  Kind kind_;
};

}  // namespace lumaro
