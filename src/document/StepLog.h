#pragma once
// A document's record of its history rows while the full history is not yet
// in place: it keeps the name of every recorded state and marks the document
// dirty on every step after the first.
#include <QStringList>
#include <functional>

#include "history/HistoryRecorder.h"

namespace lumaro {

class StepLog : public HistoryRecorder {
 public:
  explicit StepLog(std::function<void()> onModified) : onModified_(std::move(onModified)) {}

  void RecordStep(HistoryStep step) override;
  void ClearHeldLinks() override;
  void ReleaseAll();

  // Row names (row 0 is the start state) and the current row.
  const QStringList& Rows() const { return rows_; }
  int CurrentRow() const { return int(rows_.size()) - 1; }

 private:
  std::function<void()> onModified_;
  QStringList rows_;
};

}  // namespace lumaro
