#pragma once
// The application-wide owner of the current tool and its busy flag. This is
// the part the documents need now: the batch-open queue (the file queue
// mode 1096) and the notifications of documents that open and close.
#include <QString>
#include <QStringList>
#include <atomic>
#include <deque>

namespace lumaro {

class ImageDocument;

constexpr int kFileQueueMode = 1096;
// The command that opens the next queued file.
constexpr int kOpenNextQueuedCommand = 1095;
// How often the queue is stepped.
constexpr int kFileQueuePeriodMs = 50;

class ToolHost {
 public:
  bool IsBusy() const { return busy.load() != 0; }
  bool FileQueueBusy() const { return busy.load() != 0 && mode == kFileQueueMode; }

  // Appends paths to the batch-open queue and enters the file queue mode.
  void EnqueueFiles(const QStringList& paths);
  // The next queued path; empty (and the mode ends) when none is left.
  QString TakeNextFile();
  bool HasQueuedFiles() const { return !queue_.empty(); }
  // Ends the mode and drops what is still queued.
  void EndFileQueue();

  // Per-document hooks (the tools fill them in).
  void ResetDocumentState() {}
  void DocumentReady(ImageDocument* document) { (void)document; }
  void DocumentToolsEnd(ImageDocument* document) { (void)document; }
  void DocumentClosing(ImageDocument* document) { (void)document; }

  std::atomic<int> busy{0};
  int mode = 0;
  int currentTool = 0;

 private:
  std::deque<QString> queue_;
};

}  // namespace lumaro
