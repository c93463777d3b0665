#pragma once
// What the layer stack asks of a document's history: recording one step after
// a change has been made, and dissolving the link groups of the layers the
// history holds. The history itself implements it; tests use a recording fake.
#include <QString>
#include <memory>
#include <vector>

namespace lumaro {

class Layer;
using LayerPtr = std::shared_ptr<Layer>;

// The kinds of recorded steps.
enum HistoryCode : int {
  kStepOpen = 1,
  kStepNewLayer = 3,
  kStepDeleteLayer = 4,
  kStepDuplicate = 5,
  kStepMove = 6,
  kStepOpacity = 7,
  kStepMoveUp = 8,
  kStepMoveDown = 9,
  kStepReplace = 10,
  kStepNewSelection = 11,
  kStepModifySelection = 12,
  kStepRemoveSelection = 13,
  kStepGeometry = 14,
  kStepNewText = 15,
  kStepModifyText = 16,
  kStepNewCurve = 17,
  kStepModifyCurve = 18,
  kStepPatch = 20,
  kStepMoveLinked = 21,
  kStepMerge = 22,
};

// Values some codes carry besides the layer and the index.
struct StepExtras {
  int oldX = 0;  // move steps: the other position
  int oldY = 0;
  int oldOpacity = 0;  // opacity steps: the other opacity
  int steps = 0;       // move up / down: places moved
  int width = 0;       // open and geometry steps: a canvas size
  int height = 0;
};

struct HistoryStep {
  LayerPtr layer;                   // the layer the step concerns (the old object for replacements)
  std::vector<LayerPtr> layerList;  // further layers (geometry and merge steps)
  int code = 0;
  int index = 0;
  QString name;  // empty: the code's own label
  StepExtras extras;
};

class HistoryRecorder {
 public:
  virtual ~HistoryRecorder() = default;
  // Records one state; the history shares ownership of every layer it is given.
  virtual void RecordStep(HistoryStep step) = 0;
  // Sets linkCount 0 on every layer the history holds.
  virtual void ClearHeldLinks() = 0;
};

}  // namespace lumaro
