#pragma once
#include <QPointer>
// The main window: menu bar, the tool options bar docked at the top, the
// status bar with its panes and progress bar, and the MDI area holding one
// CChildFrame per document. It owns the Workspace and the worker threads.
#include <QMainWindow>
#include <QMap>
#include <memory>

#include "workspace/ChildPlacement.h"
#include "app/MdiDoubleClick.h"
#include "workspace/StartOptions.h"
#include "workspace/WorkerLoops.h"
#include "workspace/Workspace.h"
#include "document/DocumentFiles.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;
class QTimer;

namespace lumaro {

class StatusBarPanel;
class CChildFrame;
class CLumaroDoc;
class CLumaroView;
class QtDocumentDialogs;

// Command ids of the main frame.
enum MainFrameCommand : int {
  kCloseFileCommand = 32783,
  kCloseAllCommand = 32782,
  kToolOptionsBarCommand = 59392,
  kStatusBarCommand = 59393,
  kScratchDiskCommand = 32898,
  kCascadeCommand = 32870,
  kTileHorizontalCommand = 32871,
  kTileVerticalCommand = 32872,
  kAboutCommand = 57664,
  kExitCommand = 57665,
  kOpenCommand = 32803,
  kNewCommand = 57600,
  kOpenFileCommand = 57601,
  kSaveCommand = 57603,
  kSaveAsCommand = 57604,
  kRecentFileCommand = 57616,
  kOpenQueuedCommand = 1095,
  kFitOnScreenCommand = 32882,
  kActualPixelsCommand = 32883,
  kPrintSizeCommand = 32884,
  kUndoCommand = 57643,
  kStepBackCommand = 32905,
  kStepForwardCommand = 32906,
};

class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  CMainFrame(PlacementParameters& placement, const StartOptions& options);
  ~CMainFrame() override;

  // The create handler: bars, the Workspace with its scratch store, the
  // start-up dialog, the shared buffers, the display check and the worker
  // threads. False when start-up cannot go on (the user has been told).
  bool Create();
  void ShowMaximizedOnScreen();

  Workspace& GetWorkspace() { return workspace_; }
  WorkerLoops& Workers() { return workers_; }

  void SetStatusText(const QString& text);
  void SetHintText(const QString& text);
  void BeginProgress(int total);
  void StepProgress();
  void EndProgress();

  // The command's action (nullptr for a command this build does not carry out).
  QAction* Command(int id) const { return commands_.value(id, nullptr); }
  void TriggerCommand(int id);

  QMdiArea* MdiArea() const { return mdi_; }
  QToolBar* ToolOptionsBar() const { return toolOptionsBar_; }
  StatusBarPanel* StatusPanel() const { return statusPanel_; }

  int ClosingAll() const { return closingAll_; }
  void ClearClosingAll() { closingAll_ = 0; }
  // Closes every document window in turn; false when a save prompt was cancelled.
  bool CloseAllChildren();
  bool ShutDown() const { return shutDown_; }

  // --- Documents ---
  // New (57600): the new-image dialog, then the window placed as a new document's.
  CLumaroDoc* NewDocument();
  // Opens a file as a document; batch windows take the cascade positions,
  // others the framework's. Null when the file did not open.
  CLumaroDoc* OpenDocumentFile(const QString& path, bool batch = false);
  // The open dialog; the chosen files are queued for the batch open.
  void OnOpen();
  // Appends files to the batch-open queue and starts stepping it.
  void QueueFiles(const QStringList& paths);
  // Command 1095: opens the next queued file.
  void OnOpenNextQueued();
  void OnSave();
  void OnSaveAs();
  // The document of the active window (null when none).
  CLumaroDoc* ActiveDocument() const;
  CChildFrame* FrameOf(const CLumaroDoc& document) const;
  // The save prompt before a document window closes; true when it may close
  // (the document has been torn down then).
  bool QueryCloseDocument(CLumaroDoc& document);
  // After a document window closed.
  void DocumentWindowClosed(CChildFrame* closed);
  DocumentSession& Session() { return *session_; }
  QtDocumentDialogs& Dialogs() { return *dialogs_; }
  // Enables or disables new and open with the tool host's busy flag.
  void UpdateDocumentCommands();
  void UpdateRecentFiles();

  // --- Canvas views ---
  // Shows a document that is ready in a new window of its own.
  CChildFrame* ShowDocument(std::unique_ptr<CLumaroDoc> document);
  // The view of the active document window (null when none).
  CLumaroView* ActiveView() const;
  // The context menu of a canvas view.
  void FillCanvasMenu(QMenu& menu);
  // Enables the view's commands by their rules.
  void UpdateCanvasCommands();

  // Placement of document windows (in the coordinates of the MDI area).
  ClientArea PlacementClient() const;
  void AddChildFrame(QMdiSubWindow* child);
  void PlaceNewDocumentWindow(QMdiSubWindow* child);
  void BeginBatchPlacement();
  void PlaceBatchWindow(QMdiSubWindow* child);

 signals:
  // A double-click on the empty MDI area (with Ctrl held or not).
  void EmptyAreaDoubleClicked(bool ctrl);
  // Local files dropped on the main frame, to be opened as documents.
  void FilesDropped(const QStringList& paths);

 public slots:
  void OnCloseFile();
  void OnCloseAll();
  void OnCascade();
  void OnTileHorizontal();
  void OnTileVertical();
  void OnScratchDisk();
  void OnAbout();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAction* AddCommand(QMenu* menu, int id, const QString& text, const QKeySequence& key = {});
  void CreateMenus();
  void CreateStatusBar();
  bool StartWorkspace();
  void Shutdown();
  bool FileQueueBusy() const { return workspace_.toolHost.FileQueueBusy(); }
  CChildFrame* AddDocumentWindow(std::unique_ptr<CLumaroDoc> document);
  QList<QMdiSubWindow*> ArrangedChildren() const;
  void RestoreMaximizedActive();
  void Tile(TileDirection direction);
  static void ApplyRect(QMdiSubWindow* child, const WindowRect& rect);
  void OpenWebAddress(const QString& address);
  void CreateCanvasCommands(QMenu* view);
  void CreateHistoryCommands(QMenu* edit);
  void StartRenderer();
  void OnSubWindowActivated(QMdiSubWindow* window);
  void OnTilesReady();
  void WatchView(CChildFrame* child);

  PlacementParameters& placement_;
  StartOptions options_;
  Workspace workspace_;
  WorkerLoops workers_{workspace_};
  QMdiArea* mdi_ = nullptr;
  QToolBar* toolOptionsBar_ = nullptr;
  StatusBarPanel* statusPanel_ = nullptr;
  QMap<int, QAction*> commands_;
  MdiDoubleClick doubleClick_;
  int closingAll_ = 0;
  bool shutDown_ = false;
  std::unique_ptr<QtDocumentDialogs> dialogs_;
  std::unique_ptr<DocumentSession> session_;
  QTimer* fileQueueTimer_ = nullptr;
  bool openingQueued_ = false;
  QMenu* recentMenu_ = nullptr;
  QPointer<CChildFrame> activeChild_;
};

}  // namespace lumaro
