/*
 * Holds the paths of a batch open and keeps the tool host's queue mode in step with them.
 */
#include "workspace/FileQueue.h"

#include "tools/ToolHost.h"

namespace lumaro {

FileQueue::FileQueue(ToolHost& tools) : tools_(tools) {
  tools_.SetFileQueueEnd([this] { End(); });
}

// The callback captures this, so it must not outlive the queue.
FileQueue::~FileQueue() { tools_.SetFileQueueEnd(nullptr); }

void FileQueue::Enqueue(const QStringList& paths) {
  for (const QString& path : paths) paths_.push_back(path);
  // While the mode is current, new paths just join the batch.
  if (paths_.empty() || tools_.FileQueueModeCurrent()) return;
  tools_.EnterFileQueueMode();
}

QString FileQueue::TakeNext() {
  if (paths_.empty()) {
    End();
    return {};
  }
  QString next = paths_.front();
  paths_.pop_front();
  return next;
}

void FileQueue::End() {
  paths_.clear();
  tools_.LeaveFileQueueMode();
}

bool FileQueue::Busy() const { return tools_.IsBusy() && tools_.FileQueueModeCurrent(); }

}  // namespace lumaro
