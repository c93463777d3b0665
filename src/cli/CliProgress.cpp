/*
 * Turns step counts into a percentage on the error stream: StepProgress writes only when the whole
 * percentage changes, EndProgress erases the line, and steps outside a Begin and End pair are
 * ignored.
 */
#include "cli/CliProgress.h"

#include <algorithm>

namespace lumaro {

void CliProgress::BeginProgress(int total) {
  total_ = std::max(total, 1);
  done_ = 0;
  percent_ = -1;
  StepProgress();
  done_ = 0;
}

void CliProgress::StepProgress() {
  if (total_ == 0) return;
  done_ = std::min(done_ + 1, total_);
  const int percent = done_ * 100 / total_;
  if (!shown_ || percent == percent_) return;
  percent_ = percent;
  err_ << QStringLiteral("\r处理中… %1%").arg(percent) << Qt::flush;
}

void CliProgress::EndProgress() {
  if (shown_ && percent_ >= 0) err_ << QStringLiteral("\r\x1b[K") << Qt::flush;
  total_ = 0;
  percent_ = -1;
}

}  // namespace lumaro
