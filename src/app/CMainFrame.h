#pragma once
#include <QPointer>
// The main window: menu bar, the tool options bar docked at the top, the
// status bar with its panes and progress bar, and the MDI area holding one
// CChildFrame per document. It owns the Workspace and the worker threads.
// Its menus and shortcuts are built from the command groups in app/commands.
#include <QMainWindow>
#include <memory>

#include "workspace/ChildPlacement.h"
#include "app/MdiDoubleClick.h"
#include "app/PaletteWindows.h"
#include "workspace/StartOptions.h"
#include "workspace/WorkerLoops.h"
#include "workspace/Workspace.h"
#include "app/commands/CommandActions.h"
#include "app/commands/CommandIds.h"
#include "app/commands/CommandRegistry.h"
#include "document/DocumentFiles.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;
class QTimer;

namespace lumaro {

class StatusBarPanel;
class CChildFrame;
class DocumentPalettes;
class ToolWindows;
class CommandUpdateFilter;
class CLumaroDoc;
class CLumaroView;
class QtDocumentDialogs;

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
  QAction* Command(int id) const { return actions_.Action(id); }
  // Carries the command out when its action is enabled.
  void TriggerCommand(int id);
  // The commands of the menus and shortcuts, as the groups registered them.
  const CommandRegistry& Registry() const { return registry_; }
  // Evaluates every command's enable rule, check mark and changing text.
  void UpdateCommands();

  QMdiArea* MdiArea() const { return mdi_; }
  QToolBar* ToolOptionsBar() const { return toolOptionsBar_; }
  StatusBarPanel* StatusPanel() const { return statusPanel_; }
  // The tools palette, the options bar's panels and the brush preset window.
  ToolWindows& Tools() const { return *toolWindows_; }
  // The layers and history palettes.
  DocumentPalettes& DocumentPaletteWindows() const { return *documentPalettes_; }

  // --- Palettes ---
  PaletteWindows& Palettes() { return palettes_; }
  // "复位调板位置": every palette floats again at its home place.
  void ResetPalettePositions();
  // "显示/隐藏所有调板": hides them all when they show, else shows them all.
  void ToggleAllPalettes();

  int ClosingAll() const { return closingAll_; }
  void ClearClosingAll() { closingAll_ = 0; }
  // Closes every document window in turn; false when a save prompt was cancelled.
  bool CloseAllChildren();
  bool ShutDown() const { return shutDown_; }

  // --- Documents ---
  // New (57600): the new-image dialog, then the window placed as a new document's.
  CLumaroDoc* NewDocument();
  // Opens a file as a document in a window at the next cascade place (see
  // BeginBatchPlacement). Null when the file did not open.
  CLumaroDoc* OpenDocumentFile(const QString& path);
  // Opens files named outside the open dialog (dropped, named at start,
  // chosen from the recent files), placed like a batch open.
  void OpenDocumentFiles(const QStringList& paths);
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
  // Keeps the recent files for the next run and makes their submenu anew.
  void UpdateRecentFiles();

  // --- Canvas views ---
  // Shows a document that is ready in a new window of its own.
  CChildFrame* ShowDocument(std::unique_ptr<CLumaroDoc> document);
  // The view of the active document window (null when none).
  CLumaroView* ActiveView() const;
  // The context menu of a canvas view.
  void FillCanvasMenu(QMenu& menu);

  // Placement of document windows (in the coordinates of the MDI area).
  ClientArea PlacementClient() const;
  void AddChildFrame(QMdiSubWindow* child);
  // A new document's window: the parameters recomputed, then the next place.
  void PlaceNewDocumentWindow(QMdiSubWindow* child);
  // The start of a batch open: the parameters recomputed; the places go on
  // from the windows already open and start afresh only when none is.
  void BeginBatchPlacement();
  // Puts the window at the current place of the cascade and steps it on.
  void PlaceNextWindow(QMdiSubWindow* child);

  // Opens the address in the system's browser; nothing when it is empty.
  void OpenWebAddress(const QString& address);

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

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateMenus();
  void CreateStatusBar();
  bool StartWorkspace();
  void Shutdown();
  bool FileQueueBusy() const { return workspace_.fileQueue.Busy(); }
  CChildFrame* AddDocumentWindow(std::unique_ptr<CLumaroDoc> document);
  QList<QMdiSubWindow*> ArrangedChildren() const;
  void RestoreMaximizedActive();
  void Tile(TileDirection direction);
  static void ApplyRect(QMdiSubWindow* child, const WindowRect& rect);
  // Whether a document window other than except is open.
  bool HasDocumentWindows(const QMdiSubWindow* except) const;
  // The placement parameters anew; placing: the window about to be placed.
  void RecomputePlacement(const QMdiSubWindow* placing);
  void StartRenderer();
  void OnSubWindowActivated(QMdiSubWindow* window);
  void OnTilesReady();
  // A tick of the outline thread: the marching ants move on.
  void OnAntsTick();
  void WatchView(CChildFrame* child);
  void KeepFrameOnScreen();

  PlacementParameters& placement_;
  StartOptions options_;
  Workspace workspace_;
  WorkerLoops workers_{workspace_};
  QMdiArea* mdi_ = nullptr;
  QToolBar* toolOptionsBar_ = nullptr;
  StatusBarPanel* statusPanel_ = nullptr;
  PaletteWindows palettes_;
  std::unique_ptr<ToolWindows> toolWindows_;
  std::unique_ptr<DocumentPalettes> documentPalettes_;
  CommandRegistry registry_;
  CommandActions actions_;
  MdiDoubleClick doubleClick_;
  int closingAll_ = 0;
  bool shutDown_ = false;
  CommandUpdateFilter* commandUpdates_ = nullptr;
  std::unique_ptr<QtDocumentDialogs> dialogs_;
  std::unique_ptr<DocumentSession> session_;
  QTimer* fileQueueTimer_ = nullptr;
  bool openingQueued_ = false;
  QPointer<CChildFrame> activeChild_;
  // Set while a restore from maximized may still move the window.
  bool restoring_ = false;
};

}  // namespace lumaro
