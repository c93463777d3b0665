/*
 * Runs the main window from start-up to shutdown. Create builds the bars and the MDI area, opens
 * the scratch store and then starts the renderer and the worker threads; Shutdown and the
 * destructor take these down in a fixed order. Files from the open dialog go through a queue that
 * a timer steps, while dropped files and files named at start are opened in a plain loop; both
 * ways end in OpenDocumentFile. The activation signal keeps workspace_.activeDocument in step with
 * the MDI area, and placement_ carries the cascade position from one window to the next.
 */
#include "app/CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <chrono>

#include "app/CChildFrame.h"
#include "app/CLumaroDoc.h"
#include "app/CommandUpdateFilter.h"
#include "app/DocumentPalettes.h"
#include "app/ToolWindows.h"
#include "pixel/LookupTables.h"
#include "document/PresetFile.h"
#include "platform/MessagePrompt.h"
#include "platform/ProcessCleanup.h"
#include "platform/SettingsLocations.h"
#include "workspace/ScratchCleaning.h"
#include "workspace/StartupSequence.h"
#include "workspace/WebAddresses.h"
#include "app/commands/MainFrameCommands.h"
#include "ui/QtDocumentDialogs.h"
#include "ui/StartupDialog.h"
#include "ui/LongWorkLoop.h"
#include "ui/StatusBarPanel.h"

namespace lumaro {
namespace {

// Taken from the steady clock, so a change of the system time can neither fake nor lose a
// double-click.
int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Lets the GUI thread serve queued calls while it waits for a worker.
void ServeQueuedCalls() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

}  // namespace

CMainFrame::CMainFrame(PlacementParameters& placement, const StartOptions& options)
    : placement_(placement), options_(options) {
  setObjectName(QStringLiteral("mainFrame"));
  setWindowTitle(QStringLiteral("Lumaro 图像处理软件"));
  setAcceptDrops(true);
  // Without an installation the preset path stays empty.
  const QString presets = IsInstalled() ? QDir(CurrentSettingsLocations().dataDirectory).filePath(PresetFileName())
                                        : QString();
  dialogs_ = std::make_unique<QtDocumentDialogs>(this, presets);
  // The session holds a reference to the dialogs, so they are made first; the member order in the
  // class also destroys the session before them.
  session_ = std::make_unique<DocumentSession>(DocumentSession{*dialogs_, {}, {}, {}, {}});
  // Finds the window by the address of its image. mdi_ is null until Create has run, so this must
  // not be called before then.
  session_->pathChanged = [this](ImageDocument& image) {
    for (QMdiSubWindow* window : mdi_->subWindowList())
      if (auto* child = qobject_cast<CChildFrame*>(window); child && child->Document() &&
                                                            &child->Document()->Image() == &image)
        child->UpdateTitle();
  };
  session_->beep = [] { QApplication::beep(); };
  session_->recent.Load(RecentFiles::DefaultFilePath());
  fileQueueTimer_ = new QTimer(this);
  fileQueueTimer_->setInterval(kFileQueuePeriodMs);
  // Each tick opens at most one file. During long pixel work the tick is skipped but the timer
  // keeps running, so the queue goes on afterwards. The queue is tested a second time because the
  // command just run may have finished it; then the timer stops and the commands are refreshed.
  connect(fileQueueTimer_, &QTimer::timeout, this, [this] {
    // Long pixel work owns the documents until it ends.
    if (LongWorkLoop::Running()) return;
    if (FileQueueBusy()) TriggerCommand(kOpenQueuedCommand);
    if (!FileQueueBusy()) {
      fileQueueTimer_->stop();
      UpdateCommands();
    }
  });
}

CMainFrame::~CMainFrame() {
  // No command is brought up to date any more while the frame goes.
  delete commandUpdates_;
  // Cleared because the frame was its parent and would otherwise still hold a pointer to the
  // deleted filter.
  commandUpdates_ = nullptr;
  // The tool host tells no window of the tools any more, the Workspace none of the palettes.
  toolWindows_.reset();
  documentPalettes_.reset();
  // Windows that go from here on must not call back into a frame being destroyed.
  if (mdi_) disconnect(mdi_, nullptr, this, nullptr);
  activeChild_ = nullptr;
  // Normally the close handler has joined them already.
  workers_.StopAndJoin(ServeQueuedCalls);
  // Document windows go while the Workspace they use still exists.
  if (mdi_) {
    // Every document window, also one no longer listed as a subwindow.
    const QList<CChildFrame*> frames = mdi_->findChildren<CChildFrame*>();
    // The loop walks a separate list of pointers, so a frame leaving the MDI area as it is deleted
    // does not disturb it. Each frame takes its document with it.
    for (CChildFrame* frame : frames) delete frame;
  }
  // The loops go before the Workspace and its renderer.
  if (workspace_.canvasRenderer) workspace_.canvasRenderer->SetWakeListener({});
  workspace_.toolHost.SetGestureWake({});
  workspace_.SetFrame(nullptr);
  // The store removes its file as it goes; once let go, the name may be another copy's.
  RemoveFileWhenProcessEnds(QString());
}

bool CMainFrame::Create() {
  // The tool options bar: a toolbar docked at the top (its panels come with the tools).
  toolOptionsBar_ = new QToolBar(QStringLiteral("工具选项栏"), this);
  toolOptionsBar_->setObjectName(QStringLiteral("toolOptionsBar"));
  toolOptionsBar_->setMovable(true);
  toolOptionsBar_->setFloatable(true);
  toolOptionsBar_->setAllowedAreas(Qt::AllToolBarAreas);
  toolOptionsBar_->setMinimumHeight(32);
  addToolBar(Qt::TopToolBarArea, toolOptionsBar_);

  // The panel made here is given to the Workspace in StartWorkspace, and the status and progress
  // methods use it without a null test, so the bar must exist before either.
  CreateStatusBar();

  mdi_ = new QMdiArea(this);
  mdi_->setObjectName(QStringLiteral("mdiArea"));
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Presses on the empty area go to the viewport and not to this window, so eventFilter has to
  // watch it.
  mdi_->viewport()->installEventFilter(this);
  commandUpdates_ = new CommandUpdateFilter([this] { UpdateCommands(); }, this);
  setCentralWidget(mdi_);

  toolWindows_ = std::make_unique<ToolWindows>(*this);
  documentPalettes_ = std::make_unique<DocumentPalettes>(*this);
  workspace_.SetPalettesShown(1);

  CreateMenus();
  // The active document follows the active window.
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
    // Every document's flag is written on each change, so at most one image is marked active and
    // the one losing activation is cleared in the same pass.
    for (QMdiSubWindow* other : mdi_->subWindowList())
      if (auto* child = qobject_cast<CChildFrame*>(other); child && child->Document())
        child->Document()->Image().active.store(other == window ? 1 : 0);
    // Qt sends a null window when no subwindow is active. The cast then gives null too,
    // activeDocument is cleared and the tool host lets go of its document.
    auto* child = qobject_cast<CChildFrame*>(window);
    workspace_.activeDocument = child && child->Document() ? &child->Document()->Image() : nullptr;
    if (!workspace_.activeDocument) workspace_.toolHost.AttachDocument(nullptr);
    UpdateCommands();
  });

  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    workspace_.SetApplicationActive(state == Qt::ApplicationActive);
    if (state != Qt::ApplicationActive) workspace_.toolHost.EndSelectionNudge();
  });
  // The editor may be the active application already when the frame is made.
  workspace_.SetApplicationActive(qApp->applicationState() == Qt::ApplicationActive);

  // A store that cannot be opened ends the start here, before the renderer and the worker threads
  // are started.
  if (!StartWorkspace()) return false;
  StartRenderer();

  // The display must show 24 bits per pixel or more; the editor runs on either way.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) CheckDisplayDepth(screen->depth());

  // Started last, because the workers run on the Workspace, whose store and renderer have to be in
  // place by then.
  workers_.Start();
  return true;
}

void CMainFrame::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("statusBar"));
  bar->setSizeGripEnabled(false);
  statusPanel_ = new StatusBarPanel(bar);
  bar->setMinimumHeight(22);
}

void CMainFrame::CreateMenus() {
  // The registry is filled first, since the actions and menus are built from what it holds.
  RegisterMainFrameCommands(registry_, *this);
  actions_.Build(*this, registry_);
}

// toolWindows_ is null until Create makes it and again once the destructor has released it, so it
// is tested here.
void CMainFrame::UpdateCommands() {
  actions_.Update();
  // The options bar's command buttons (the zoom panel's) follow the document too.
  if (toolWindows_) toolWindows_->ToolCommandsChanged();
}

bool CMainFrame::StartWorkspace() {
  // Comes before everything else in this method, as the work buffer requested below is a block of
  // this store.
  if (OpenScratchStore(workspace_) != 1) return false;
  workspace_.SetFrame(statusPanel_);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // The start-up dialog below and the later placement of document windows both read this size.
    workspace_.SetScreenSize(screen->geometry().width(), screen->geometry().height());
  }
  ShowMaximizedOnScreen();

  StartupDialog startup(workspace_.ScreenWidth(), workspace_.ScreenHeight(), this);
  startup.show();
  QElapsedTimer shown;
  shown.start();
  // Lets the dialog paint before the buffer work holds up this thread. User input stays queued, so
  // no command can start half way through start-up.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

  // The shared WorkBuffer for 5000 x 4000 pixels; the store reports a failure itself.
  const BlockId work = workspace_.EnsureWorkBuffer(Workspace::kStartWorkWidth, Workspace::kStartWorkHeight);
  // A zero id means that no buffer was obtained; only the check is skipped then and the start goes
  // on.
  if (work != 0) workspace_.Store().CheckBlock(work);
  // The lookup tables are built with the Workspace; asking for them makes sure.
  GetPercentTable();
  GetPerTenThousandTable();

  if (options_.startupWait) {
    // The time already spent on the buffers and tables counts towards the dialog's showing time,
    // so only the rest is waited for, and nothing when the result is zero or less.
    const int waitMs = StartupDialogWaitMs(shown.elapsed());
    if (waitMs > 0) {
      QEventLoop loop;
      QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
      loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
  }
  startup.hide();
  return true;
}

void CMainFrame::SetStatusText(const QString& text) { statusPanel_->SetStatusText(text); }
void CMainFrame::SetHintText(const QString& text) { statusPanel_->SetHintText(text); }
void CMainFrame::BeginProgress(int total) { statusPanel_->BeginProgress(total); }
void CMainFrame::StepProgress() { statusPanel_->StepProgress(); }
void CMainFrame::EndProgress() { statusPanel_->EndProgress(); }

void CMainFrame::TriggerCommand(int id) {
  // An unknown id gives a null action, and a disabled one is left alone, so callers such as the
  // queue timer need no test of their own.
  if (QAction* action = Command(id); action && action->isEnabled()) action->trigger();
}

// ---- closing --------------------------------------------------------------

void CMainFrame::OnCloseFile() {
  // While queued files are still being opened, closing is declined, as it is in OnCloseAll and
  // closeEvent.
  if (FileQueueBusy()) return;
  if (QMdiSubWindow* active = mdi_->currentSubWindow()) active->close();
}

void CMainFrame::OnCloseAll() {
  if (FileQueueBusy()) return;
  CloseAllChildren();
}

// Closes the current window first and then goes by activation history. With A, B and C open and C
// current, C closes; if B then refuses, closingAll_ drops to 0, the loop ends, A and B stay and
// the result is false. With no windows the result is true.
bool CMainFrame::CloseAllChildren() {
  closingAll_ = 1;
  QSet<QMdiSubWindow*> closed;
  while (closingAll_ == 1) {
    QMdiSubWindow* next = mdi_->currentSubWindow();
    // A window whose close was accepted can still be listed until it is really deleted. The set
    // and the hidden test keep it from being picked again, which would make the loop endless.
    if (!next || closed.contains(next) || next->isHidden()) {
      next = nullptr;
      const QList<QMdiSubWindow*> order = mdi_->subWindowList(QMdiArea::ActivationHistoryOrder);
      // The history lists the most recently activated window last, so it is walked backwards.
      for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (!closed.contains(*it) && !(*it)->isHidden()) {
          next = *it;
          break;
        }
    }
    if (!next) break;
    closed.insert(next);
    if (!next->close()) closingAll_ = 0;
  }
  // Read before the reset below. The flag may also have been cleared from outside through
  // ClearClosingAll, which counts as a refusal as well.
  const bool all = closingAll_ == 1;
  closingAll_ = 0;
  return all;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // Once Shutdown has run, a further close event is accepted without repeating the prompts or the
  // shutdown.
  if (shutDown_) {
    event->accept();
    return;
  }
  // A print job in progress ends by its own dialog, long pixel work by its
  // end or Esc; the editor stays.
  if (workspace_.Printing() || FileQueueBusy() || LongWorkLoop::Running()) {
    event->ignore();
    return;
  }
  // One refused save prompt keeps the editor running, but windows closed before it stay closed.
  if (!CloseAllChildren()) {
    event->ignore();
    return;
  }
  Shutdown();
  event->accept();
}

void CMainFrame::Shutdown() {
  workspace_.StopRunning();
  // Forces the state to shown, so that the toggle on the next line goes in the hiding direction
  // even when the palettes were already hidden.
  workspace_.SetPalettesShown(1);
  ToggleAllPalettes();
  // The workers end while the window is still up, so that the process ends
  // as soon as the window has gone.
  workers_.StopAndJoin(ServeQueuedCalls);
  // Hidden only after the workers have been joined. The flag is set at the very end, when
  // closeEvent has nothing left to do.
  hide();
  OpenWebAddress(HomePageLink().address);
  shutDown_ = true;
}

void CMainFrame::ResetPalettePositions() { palettes_.ResetPositions(*this); }

void CMainFrame::ToggleAllPalettes() {
  workspace_.SetPalettesShown(palettes_.ToggleAll(workspace_.PalettesShown()));
}

void CMainFrame::OpenWebAddress(const QString& address) {
  if (address.isEmpty()) return;
  // Override cursors form a stack in Qt, so each set needs its matching restore; an early return
  // between the two would leave the wait cursor on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QDesktopServices::openUrl(QUrl(address));
  QApplication::restoreOverrideCursor();
}

// ---- window events --------------------------------------------------------

namespace {

// Gives an empty list for null data and for data without local URLs. A drop of two files and one
// web link gives two paths; folders are kept too, since only the URL's scheme is tested.
QStringList LocalFiles(const QMimeData* data) {
  QStringList paths;
  if (data && data->hasUrls())
    for (const QUrl& url : data->urls())
      if (url.isLocalFile()) paths << url.toLocalFile();
  return paths;
}

}  // namespace

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  // Without acceptance here Qt delivers no drop, so content without a local file is turned away
  // while it is still being dragged.
  if (!LocalFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  const QStringList paths = LocalFiles(event->mimeData());
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  // Only announced here. The application object queues the paths and opens them from the event
  // loop, so the drop handler returns before any file is loaded.
  emit FilesDropped(paths);
}

bool CMainFrame::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::NonClientAreaMouseButtonPress:
      // A left press outside the client area, on the title bar or border, marks the start of a
      // possible window drag. Any of the three events below ends it, so the flag does not depend
      // on a single kind of release arriving.
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) workspace_.SetFrameDragging(true);
      break;
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::WindowActivate:
      workspace_.SetFrameDragging(false);
      break;
    default:
      break;
  }
  return QMainWindow::event(event);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (mdi_ && watched == mdi_->viewport() &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
    // Qt reports the second press of a quick pair as a double-click event instead of a press, so
    // both types are passed to doubleClick_ as presses. Events then go on to the base class and
    // are not swallowed.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && doubleClick_.Press(SteadyMs())) {
      const bool ctrl = mouse->modifiers() & Qt::ControlModifier;
      emit EmptyAreaDoubleClicked(ctrl);
      TriggerCommand(ctrl ? kNewCommand : kOpenCommand);
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- documents --------------------------------------------------------------

CChildFrame* CMainFrame::AddDocumentWindow(std::unique_ptr<CLumaroDoc> document) {
  // The MDI area takes over the window in AddChildFrame, and the window owns the document, so the
  // returned pointer is not the caller's to delete.
  auto* child = new CChildFrame(*this, std::move(document));
  WatchView(child);
  AddChildFrame(child);
  child->show();
  return child;
}

CLumaroDoc* CMainFrame::NewDocument() {
  if (workspace_.toolHost.IsBusy()) return nullptr;
  auto document = std::make_unique<CLumaroDoc>(workspace_);
  // When the request is declined or the dialog cancelled, the document is destroyed here, before
  // any window was made for it.
  if (document->OnNewDocument(*dialogs_) != 1) return nullptr;
  // The plain pointer is taken before the move, which leaves the unique_ptr empty.
  CLumaroDoc* made = document.get();
  CChildFrame* child = AddDocumentWindow(std::move(document));
  PlaceNewDocumentWindow(child);
  child->update();
  return made;
}

CLumaroDoc* CMainFrame::OpenDocumentFile(const QString& path) {
  auto document = std::make_unique<CLumaroDoc>(workspace_);
  if (document->OnOpenDocument(path, *session_) != 1) {
    // A file that did not open is also dropped from the recent files, and no window appears for
    // it.
    session_->recent.Remove(path);
    UpdateRecentFiles();
    return nullptr;
  }
  session_->recent.Add(QFileInfo(path).absoluteFilePath());
  UpdateRecentFiles();
  CLumaroDoc* opened = document.get();
  CChildFrame* child = AddDocumentWindow(std::move(document));
  // In a batch the parameters have been computed beforehand, so this applies only to a file opened
  // alone before any placement was worked out. The new window is left out of the count of open
  // ones.
  if (!placement_.Computed()) RecomputePlacement(child);
  PlaceNextWindow(child);
  if (QMdiSubWindow* active = mdi_->currentSubWindow()) active->update();
  return opened;
}

void CMainFrame::OpenDocumentFiles(const QStringList& paths) {
  if (paths.isEmpty()) return;
  BeginBatchPlacement();
  // The result is not looked at, so a file that fails does not stop those after it.
  for (const QString& path : paths) OpenDocumentFile(path);
}

void CMainFrame::OnOpen() {
  if (workspace_.toolHost.IsBusy()) return;
  const std::optional<QStringList> chosen = dialogs_->AskOpenPaths(session_->lastDirectory);
  // No value means the dialog was cancelled and passes silently; an empty list means it was
  // confirmed without a file and gets a message.
  if (!chosen) return;
  if (chosen->isEmpty()) {
    ShowMessage(QStringLiteral("没有选择文件!"));
    return;
  }
  QStringList existing;
  for (const QString& path : *chosen)
    if (QFileInfo(path).isFile()) existing << path;
  // Folders and missing files have been filtered out. If nothing is left, QueueFiles returns
  // without starting the timer.
  QueueFiles(existing);
}

void CMainFrame::QueueFiles(const QStringList& paths) {
  if (paths.isEmpty()) return;
  workspace_.fileQueue.Enqueue(paths);
  BeginBatchPlacement();
  SetHintText(QStringLiteral("Alt+鼠标滚轮，可缩放显示图像。"));
  // Has to follow Enqueue: the timer opens files through TriggerCommand, which does nothing while
  // the action is still disabled.
  UpdateCommands();
  fileQueueTimer_->start();
}

void CMainFrame::OnOpenNextQueued() {
  // A message shown while a file opens runs its own event loop; the timer must not re-enter.
  if (openingQueued_ || !FileQueueBusy()) return;
  const QString path = workspace_.fileQueue.TakeNext();
  if (path.isEmpty()) {
    UpdateCommands();
    return;
  }
  // While this is set, further ticks return at the top without taking a path, so the next file
  // stays in the queue until this one is finished.
  openingQueued_ = true;
  OpenDocumentFile(path);
  openingQueued_ = false;
}

CLumaroDoc* CMainFrame::ActiveDocument() const {
  // currentSubWindow still answers when another top-level window has the focus, where
  // activeSubWindow would give null. The cast gives null for no window.
  auto* child = qobject_cast<CChildFrame*>(mdi_ ? mdi_->currentSubWindow() : nullptr);
  return child ? child->Document() : nullptr;
}

CChildFrame* CMainFrame::FrameOf(const CLumaroDoc& document) const {
  for (QMdiSubWindow* window : mdi_->subWindowList())
    if (auto* child = qobject_cast<CChildFrame*>(window); child && child->Document() == &document) return child;
  return nullptr;
}

void CMainFrame::OnSave() {
  if (CLumaroDoc* document = ActiveDocument()) {
    SaveCommand(document->Image(), *session_);
    UpdateRecentFiles();
  }
}

void CMainFrame::OnSaveAs() {
  if (CLumaroDoc* document = ActiveDocument()) {
    SaveDocumentAs(document->Image(), *session_);
    UpdateRecentFiles();
  }
}

bool CMainFrame::QueryCloseDocument(CLumaroDoc& document) {
  // The qualifier is needed, as the plain name would find this method instead of the free
  // function. The recent files are refreshed even on a refusal.
  const int mayClose = lumaro::QueryCloseDocument(document.Image(), *session_);
  UpdateRecentFiles();
  if (mayClose != 1) return false;
  // The tools let go of the image before CloseImage tears it down. After a true result the window
  // has to close, since its document is no longer usable.
  workspace_.toolHost.DocumentToolsEnd(&document.Image());
  document.Image().CloseImage();
  return true;
}

void CMainFrame::DocumentWindowClosed(CChildFrame* closed) {
  if (activeChild_ == closed) activeChild_ = nullptr;
  // The document goes with its window, so both the Workspace and the tool host must drop their
  // pointers to the image here.
  if (closed->Document() && workspace_.activeDocument == &closed->Document()->Image())
    workspace_.activeDocument = nullptr;
  if (closed->Document() && workspace_.toolHost.ActiveDocument() == &closed->Document()->Image())
    workspace_.toolHost.AttachDocument(nullptr);
  // The closing window may still be listed, so it is excluded from the count. What follows runs
  // only for the last one, and the scratch store is left alone during a close-all.
  if (HasDocumentWindows(closed)) return;
  workspace_.activeDocument = nullptr;
  // No document, no display ratio.
  SetStatusText(QString());
  if (closed->Document() && closingAll_ == 0) CleanScratchStore(workspace_);
}

void CMainFrame::UpdateRecentFiles() {
  // Kept for the next run; a list that cannot be written stays for this one.
  session_->recent.Save(RecentFiles::DefaultFilePath());
  actions_.UpdateLists();
}

// ---- placement of document windows ----------------------------------------

ClientArea CMainFrame::PlacementClient() const {
  // The viewport's size leaves out scroll bars, and subwindow positions count from its top left
  // corner, hence the origin 0, 0.
  const QSize size = mdi_->viewport()->size();
  return {0, 0, size.width(), size.height()};
}

void CMainFrame::AddChildFrame(QMdiSubWindow* child) { mdi_->addSubWindow(child); }

void CMainFrame::ApplyRect(QMdiSubWindow* child, const WindowRect& rect) {
  if (child->isMaximized()) {
    // A maximized window keeps its state; the rectangle is where it returns to.
    child->showNormal();
    child->setGeometry(rect.x, rect.y, rect.width, rect.height);
    child->showMaximized();
  } else {
    child->setGeometry(rect.x, rect.y, rect.width, rect.height);
  }
}

// Hidden windows do not count, as a closed window may stay listed for a while. With null for
// except, every visible window counts.
bool CMainFrame::HasDocumentWindows(const QMdiSubWindow* except) const {
  for (QMdiSubWindow* window : mdi_->subWindowList())
    if (window != except && !window->isHidden()) return true;
  return false;
}

void CMainFrame::RecomputePlacement(const QMdiSubWindow* placing) {
  // placement_ is a reference to the application's parameters, so the result is stored there. A
  // first document's window is already in the MDI area at this point; leaving it out makes the
  // answer "none open", and the cascade starts afresh.
  placement_ = lumaro::RecomputePlacement(placement_, PlacementClient(), workspace_.ScreenWidth(),
                                          workspace_.PalettesShown(), HasDocumentWindows(placing));
}

void CMainFrame::PlaceNewDocumentWindow(QMdiSubWindow* child) {
  RecomputePlacement(child);
  PlaceNextWindow(child);
}

// No window has been made yet, so none is left out. For three files the parameters are computed
// once here, and each window then takes a place and steps the cascade on.
void CMainFrame::BeginBatchPlacement() { RecomputePlacement(nullptr); }

void CMainFrame::PlaceNextWindow(QMdiSubWindow* child) {
  ApplyRect(child, PlacementRect(placement_));
  AdvancePlacement(placement_);
}

QList<QMdiSubWindow*> CMainFrame::ArrangedChildren() const {
  QList<QMdiSubWindow*> children;
  // Creation order keeps the arrangement the same whichever window is active. Minimized windows
  // are left as they are.
  for (QMdiSubWindow* child : mdi_->subWindowList(QMdiArea::CreationOrder))
    if (!child->isMinimized() && !child->isHidden()) children << child;
  return children;
}

void CMainFrame::RestoreMaximizedActive() {
  // Must come before the rectangles are applied, because ApplyRect maximizes a maximized window
  // again and it would cover the arranged ones.
  if (QMdiSubWindow* active = mdi_->currentSubWindow(); active && active->isMaximized()) active->showNormal();
}

void CMainFrame::OnCascade() {
  RestoreMaximizedActive();
  // Uses the parameters in force and computes them only when no window has been placed so far.
  if (!placement_.Computed())
    placement_ = ComputePlacement(PlacementClient(), workspace_.ScreenWidth(), workspace_.PalettesShown());
  const QList<QMdiSubWindow*> children = ArrangedChildren();
  const std::vector<WindowRect> rects = CascadeRects(placement_, int(children.size()));
  for (int i = 0; i < children.size(); ++i) ApplyRect(children[i], rects[size_t(i)]);
}

void CMainFrame::Tile(TileDirection direction) {
  const QList<QMdiSubWindow*> children = ArrangedChildren();
  RestoreMaximizedActive();
  const std::vector<WindowRect> rects =
      TileRects(PlacementClient(), workspace_.ScreenWidth(), workspace_.PalettesShown(), int(children.size()), direction);
  // The number of children was passed to TileRects so that each index here has its rectangle;
  // without children the loop does nothing.
  for (int i = 0; i < children.size(); ++i) ApplyRect(children[i], rects[size_t(i)]);
}

void CMainFrame::OnTileHorizontal() { Tile(TileDirection::Horizontal); }
void CMainFrame::OnTileVertical() { Tile(TileDirection::Vertical); }

}  // namespace lumaro
