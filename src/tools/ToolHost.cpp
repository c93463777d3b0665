#include "tools/ToolHost.h"

namespace lumaro {

void ToolHost::EnqueueFiles(const QStringList& paths) {
  for (const QString& path : paths) queue_.push_back(path);
  if (queue_.empty()) return;
  mode = kFileQueueMode;
  busy.store(1);
}

QString ToolHost::TakeNextFile() {
  if (queue_.empty()) {
    EndFileQueue();
    return {};
  }
  QString next = queue_.front();
  queue_.pop_front();
  return next;
}

void ToolHost::EndFileQueue() {
  queue_.clear();
  if (mode == kFileQueueMode) {
    mode = 0;
    busy.store(0);
  }
}

}  // namespace lumaro
