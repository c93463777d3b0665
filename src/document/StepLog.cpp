#include "document/StepLog.h"

namespace lumaro {

void StepLog::RecordStep(HistoryStep step) {
  const bool first = rows_.isEmpty();
  rows_ << (step.name.isEmpty() ? QStringLiteral("步骤%1").arg(step.code) : step.name);
  if (!first && onModified_) onModified_();
}

// The log holds no layers, so it holds no links either.
void StepLog::ClearHeldLinks() {}

void StepLog::ReleaseAll() {
  rows_.clear();
}

}  // namespace lumaro
