#pragma once
// The first state of a document: the image as it was opened or created. It
// changes nothing when undone or redone; it hands the history the start row
// (the layers, the selection and the canvas size).
#include "layers/HistoryStep.h"

namespace lumaro {

class OpenStep : public HistoryStep {
 public:
  // index: the current layer's list index.
  OpenStep(HistoryStart start, int index, QString name);
  void Undo(StepContext&) override {}
  void Redo(StepContext&) override {}
  std::optional<HistoryStart> TakeStart() override;

 protected:
  QString Label() const override { return QStringLiteral("打开图像文件"); }

 private:
  std::optional<HistoryStart> start_;
};

}  // namespace lumaro
