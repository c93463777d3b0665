#pragma once
// The application-wide owner of the current tool and its busy flag. It hands
// every input of the active canvas view to the tool registered under the
// current tool's number, keeps the batch-open queue (the file queue mode) and
// hears of documents that open and close.
#include <QString>
#include <QStringList>
#include <atomic>
#include <deque>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "tools/Tool.h"
#include "tools/ToolId.h"

namespace lumaro {

class ImageDocument;

// The command that opens the next queued file.
constexpr int kOpenNextQueuedCommand = 1095;
// How often the queue is stepped.
constexpr int kFileQueuePeriodMs = 50;

class ToolHost {
 public:
  ToolHost();
  ~ToolHost();
  ToolHost(const ToolHost&) = delete;
  ToolHost& operator=(const ToolHost&) = delete;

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

  // The host keeps the tool and serves the given numbers with it (one object
  // may serve a family of tools). A number registered again is served by the
  // newer tool, and a null tool leaves the numbers without one; a tool no
  // longer serving stays alive until the host ends.
  void Register(std::initializer_list<ToolId> ids, std::unique_ptr<Tool> tool);
  void Register(ToolId id, std::unique_ptr<Tool> tool) { Register({id}, std::move(tool)); }
  // The tool serving a number; null when none does.
  Tool* ToolFor(int id) const;

  // --- Input from the active canvas view, called on the user-interface
  // thread while its document takes input. Each goes to the current tool. ---
  void OnToolMouseDown(const ToolInput& input);
  void OnToolMouseMove(const ToolInput& input);
  void OnToolMouseUp(const ToolInput& input);
  void OnToolDoubleClick(const ToolInput& input);
  void OnToolKeyDown(const ToolKey& key);
  void OnToolKeyUp(const ToolKey& key);
  void OnToolChar(const ToolKey& key);
  void OnToolCaptureLost();
  // Draws the tool overlay after the view has repainted.
  void DrawToolOverlay(OverlayPainter& painter, const CanvasViewGeometry& view);
  // Layers dragged between documents with the move tool. A leave has no point.
  void OnToolDragEnter(const ToolInput& input);
  void OnToolDragOver(const ToolInput& input);
  void OnToolDragLeave(const ToolInput& input);
  void OnToolDrop(const ToolInput& input);
  // The active document changed (null: none).
  void AttachDocument(ImageDocument* document) { activeDocument = document; }

  ImageDocument* activeDocument = nullptr;
  std::atomic<int> busy{0};
  int mode = 0;
  int currentTool = 0;

 private:
  Tool* Current() const { return ToolFor(currentTool); }

  std::deque<QString> queue_;
  std::vector<std::unique_ptr<Tool>> tools_;
  std::unordered_map<int, Tool*> toolById_;
};

}  // namespace lumaro
