#pragma once
// What the layer stack asks of a document's history: recording one step after
// a change has been made, and dissolving the link groups of the layers the
// history holds. The history itself implements it; tests use a recording fake.
#include "layers/HistoryStep.h"

namespace lumaro {

class HistoryRecorder {
 public:
  virtual ~HistoryRecorder() = default;
  // Records one state; the history shares ownership of every layer the step holds.
  virtual void RecordStep(HistoryStepPtr step) = 0;
  // Sets linkCount 0 on every layer the history holds.
  virtual void ClearHeldLinks() = 0;
  // Drops the states after the current one (before a merge changes the list).
  virtual void DiscardRedoBranch() {}
};

}  // namespace lumaro
