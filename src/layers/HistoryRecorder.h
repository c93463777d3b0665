#pragma once
// What the layer stack asks of a document's history: recording one step after
// a change has been made, and dissolving the link groups of the layers the
// history holds. The history itself implements it; tests use a recording fake.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "layers/LayerType.h"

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

// One layer of a linked move: its id, the position before the change (pixel
// layers x, y; text layers textX, textY) or, for curve layers, the offset
// applied; and the layer.
struct MoveEntry {
  int id = 0;
  int x = 0;
  int y = 0;
  LayerPtr layer;
};

// A layer absorbed by a merge and the list index it had.
struct MergeSource {
  LayerPtr layer;
  int index = 0;
};

// What a curve edit changed: the curve as it was before (the new one is read
// from the layer when the step is recorded).
struct CurveBefore {
  std::vector<CurveAnchor> anchors;
  int closed = 0;
  int filled = 0;
  uint32_t color = 0;
};

// Values some codes carry besides the layer and the index.
struct StepExtras {
  int oldX = 0;  // move steps: the other position
  int oldY = 0;
  int oldOpacity = 0;  // opacity steps: the other opacity
  int steps = 0;       // move up / down: places moved
  int width = 0;       // open and geometry steps: a canvas size
  int height = 0;
  std::vector<MoveEntry> moveEntries;     // linked moves
  std::vector<MergeSource> mergeSources;  // merges: the absorbed layers
  CurveBefore curveBefore;                // curve edits
};

struct HistoryStep {
  LayerPtr layer;                   // the layer the step concerns (the old object for replacements)
  std::vector<LayerPtr> layerList;  // open: the document's layers; geometry: the previous ones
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
  // Drops the states after the current one (before a merge changes the list).
  virtual void DiscardRedoBranch() {}
};

}  // namespace lumaro
