#pragma once
// The batch open of several files: the paths wait here while the tool host's
// file queue mode is current, and the main frame opens one at each step.
#include <QString>
#include <QStringList>
#include <deque>

namespace lumaro {

class ToolHost;

// How often the main frame steps the queue.
constexpr int kFileQueuePeriodMs = 50;

class FileQueue {
 public:
  // Esc in the canvas ends the queue from now on.
  explicit FileQueue(ToolHost& tools);
  ~FileQueue();
  FileQueue(const FileQueue&) = delete;
  FileQueue& operator=(const FileQueue&) = delete;

  // Appends paths and enters the mode (nothing when none is given).
  void Enqueue(const QStringList& paths);
  // The next queued path; empty (and the mode ends) when none is left.
  QString TakeNext();
  bool HasFiles() const { return !paths_.empty(); }
  // Ends the mode and drops what is still queued.
  void End();
  // Whether the mode holds the tool host now (files are opened).
  bool Busy() const;

 private:
  ToolHost& tools_;
  std::deque<QString> paths_;
};

}  // namespace lumaro
