#pragma once
// The application-wide owner of the current tool and its busy flag. This is
// the part the documents need now: the batch-open queue (the file queue
// mode 1096) and the notifications of documents that open and close.
#include <QString>
#include <QStringList>
#include <atomic>
#include <deque>

class QPainter;

namespace lumaro {

class ImageDocument;
class CLumaroView;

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

  // --- Input from the canvas view (client pixels; flags: bit 0 left button,
  // bit 2 Shift, bit 3 Ctrl). The tools fill these in. ---
  void OnToolMouseDown(CLumaroView* view, int flags, int x, int y) { (void)view, (void)flags, (void)x, (void)y; }
  void OnToolMouseMove(CLumaroView* view, int flags, int x, int y) { (void)view, (void)flags, (void)x, (void)y; }
  void OnToolMouseUp(int flags, int x, int y) { (void)flags, (void)x, (void)y; }
  void OnToolDoubleClick(int flags, int x, int y) { (void)flags, (void)x, (void)y; }
  void OnToolKeyDown(int key, int repeat, int flags) { (void)key, (void)repeat, (void)flags; }
  void OnToolKeyUp(int key, int repeat, int flags) { (void)key, (void)repeat, (void)flags; }
  void OnToolChar(int character, int repeat, int flags) { (void)character, (void)repeat, (void)flags; }
  void OnToolCaptureLost() {}
  // Draws the tool overlay after the view has repainted.
  void DrawToolOverlay(QPainter* painter, CLumaroView* view) { (void)painter, (void)view; }
  // Layers dragged between documents with the move tool.
  void OnToolDragEnter(CLumaroView* view) { (void)view; }
  void OnToolDragOver(CLumaroView* view, int x, int y) { (void)view, (void)x, (void)y; }
  void OnToolDragLeave(CLumaroView* view) { (void)view; }
  void OnToolDrop(CLumaroView* view, int x, int y) { (void)view, (void)x, (void)y; }
  // The active document changed (null: none).
  void AttachDocument(ImageDocument* document) { activeDocument = document; }

  ImageDocument* activeDocument = nullptr;
  std::atomic<int> busy{0};
  int mode = 0;
  int currentTool = 0;

 private:
  std::deque<QString> queue_;
};

}  // namespace lumaro
