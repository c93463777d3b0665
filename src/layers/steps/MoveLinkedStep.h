#pragma once
// The layers of a link group moved together (the move tool, align,
// distribute): pixel layers and text origins exchange their places with the
// entries, curve layers move back (undo) or again (redo) by their offset.
#include <vector>

#include "layers/HistoryStep.h"

namespace lumaro {

// One layer of a linked move: its id, the position before the change (pixel
// layers x, y; text layers the text origin) or, for curve layers, the offset
// applied; and the layer.
struct MoveEntry {
  int id = 0;
  int x = 0;
  int y = 0;
  LayerPtr layer;
};

class MoveLinkedStep : public HistoryStep {
 public:
  MoveLinkedStep(LayerPtr current, int index, QString name, std::vector<MoveEntry> entries)
      : HistoryStep(std::move(current), index, std::move(name)), entries_(std::move(entries)) {}
  void Undo(StepContext& context) override { Move(context, true); }
  void Redo(StepContext& context) override { Move(context, false); }
  void ForEachHeldLayer(const std::function<void(const LayerPtr&)>& visit) const override;

 protected:
  QString Label() const override { return QStringLiteral("移动链接图层"); }

 private:
  void Move(StepContext& context, bool undo);

  std::vector<MoveEntry> entries_;
};

}  // namespace lumaro
