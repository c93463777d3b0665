#pragma once
// The status-bar progress of long steps, as one line on standard error that
// is redrawn in place, shown only when standard error is a terminal.
#include <QTextStream>

#include "platform/FrameServices.h"

namespace lumaro {

class CliProgress : public FrameServices {
 public:
  CliProgress(QTextStream& err, bool shown) : err_(err), shown_(shown) {}
  void BeginProgress(int total) override;
  void StepProgress() override;
  void EndProgress() override;

 private:
  QTextStream& err_;
  bool shown_;
  int total_ = 0;
  int done_ = 0;
  int percent_ = -1;
};

}  // namespace lumaro
