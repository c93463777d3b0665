#include "app/CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <chrono>

#include "app/LookupTables.h"
#include "app/StartupSequence.h"
#include "app/WebAddresses.h"
#include "ui/AboutDialog.h"
#include "ui/ScratchDiskDialog.h"
#include "ui/StartupDialog.h"
#include "ui/StatusBarPanel.h"

namespace lumaro {
namespace {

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
}

CMainFrame::~CMainFrame() {
  // Normally the close handler has joined them already.
  workers_.StopAndJoin(ServeQueuedCalls);
  // Document windows go while the Workspace they use still exists.
  if (mdi_) qDeleteAll(mdi_->subWindowList());
  workspace_.SetFrame(nullptr);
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

  CreateStatusBar();

  mdi_ = new QMdiArea(this);
  mdi_->setObjectName(QStringLiteral("mdiArea"));
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->viewport()->installEventFilter(this);
  setCentralWidget(mdi_);

  CreateMenus();

  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    workspace_.applicationActive.store(state == Qt::ApplicationActive ? 1 : 0);
  });

  if (!StartWorkspace()) return false;

  // The display must show 24 bits per pixel or more; the editor runs on either way.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) CheckDisplayDepth(screen->depth());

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

QAction* CMainFrame::AddCommand(QMenu* menu, int id, const QString& text, const QKeySequence& key) {
  auto* action = new QAction(text, this);
  action->setData(id);
  action->setProperty("commandId", id);
  if (!key.isEmpty()) action->setShortcut(key);
  menu->addAction(action);
  commands_.insert(id, action);
  return action;
}

void CMainFrame::CreateMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
  connect(AddCommand(file, kCloseFileCommand, QStringLiteral("关闭文件\tCtrl+W"), QKeySequence(Qt::CTRL | Qt::Key_W)),
          &QAction::triggered, this, &CMainFrame::OnCloseFile);
  connect(AddCommand(file, kCloseAllCommand, QStringLiteral("关闭所有文件\tCtrl+Alt+W"),
                     QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W)),
          &QAction::triggered, this, &CMainFrame::OnCloseAll);
  file->addSeparator();
  connect(AddCommand(file, kExitCommand, QStringLiteral("退出，并打开Lumaro主页。(&X)")), &QAction::triggered, this,
          &QWidget::close);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("编辑(&E)"));
  QMenu* settings = edit->addMenu(QStringLiteral("设置"));
  connect(AddCommand(settings, kScratchDiskCommand, QStringLiteral("设置暂存盘")), &QAction::triggered, this,
          &CMainFrame::OnScratchDisk);

  QMenu* view = menuBar()->addMenu(QStringLiteral("视图(&V)"));
  QAction* toolBar = AddCommand(view, kToolOptionsBarCommand, QStringLiteral("工具选项栏(&T)\tF9"), QKeySequence(Qt::Key_F9));
  toolBar->setCheckable(true);
  toolBar->setChecked(true);
  connect(toolBar, &QAction::triggered, this, [this] { toolOptionsBar_->setVisible(toolOptionsBar_->isHidden()); });
  connect(toolOptionsBar_, &QToolBar::visibilityChanged, toolBar, &QAction::setChecked);
  QAction* status = AddCommand(view, kStatusBarCommand, QStringLiteral("状态栏(&S)\tF10"), QKeySequence(Qt::Key_F10));
  status->setCheckable(true);
  status->setChecked(true);
  connect(status, &QAction::triggered, this, [this, status] {
    statusBar()->setVisible(statusBar()->isHidden());
    status->setChecked(!statusBar()->isHidden());
  });

  QMenu* window = menuBar()->addMenu(QStringLiteral("窗口(&W)"));
  connect(AddCommand(window, kCascadeCommand, QStringLiteral("层叠")), &QAction::triggered, this, &CMainFrame::OnCascade);
  connect(AddCommand(window, kTileHorizontalCommand, QStringLiteral("横向拼贴")), &QAction::triggered, this,
          &CMainFrame::OnTileHorizontal);
  connect(AddCommand(window, kTileVerticalCommand, QStringLiteral("竖向拼贴")), &QAction::triggered, this,
          &CMainFrame::OnTileVertical);

  QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
  std::vector<WebLink> links{HomePageLink()};
  for (const WebLink& link : FurtherWebLinks())
    if (!link.text.isEmpty()) links.push_back(link);
  for (const WebLink& link : links) {
    QAction* action = AddCommand(help, link.commandId, link.text);
    action->setEnabled(!link.address.isEmpty());
    const QString address = link.address;
    connect(action, &QAction::triggered, this, [this, address] { OpenWebAddress(address); });
  }
  help->addSeparator();
  connect(AddCommand(help, kAboutCommand, QStringLiteral("关于 Lumaro(&A)...")), &QAction::triggered, this,
          &CMainFrame::OnAbout);
}

bool CMainFrame::StartWorkspace() {
  if (OpenScratchStore(workspace_) != 1) return false;
  workspace_.SetFrame(statusPanel_);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    workspace_.screenWidth = screen->geometry().width();
    workspace_.screenHeight = screen->geometry().height();
  }
  ShowMaximizedOnScreen();

  StartupDialog startup(workspace_.screenWidth, workspace_.screenHeight, this);
  startup.show();
  QElapsedTimer shown;
  shown.start();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

  // The shared WorkBuffer for 5000 x 4000 pixels; the store reports a failure itself.
  const BlockId work = workspace_.EnsureWorkBuffer(Workspace::kStartWorkWidth, Workspace::kStartWorkHeight);
  if (work != 0) workspace_.Store().CheckBlock(work);
  // The lookup tables are built with the Workspace; asking for them makes sure.
  GetPercentTable();
  GetPerTenThousandTable();

  if (options_.startupWait) {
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

void CMainFrame::ShowMaximizedOnScreen() {
  // Without a window manager "maximized" means nothing; the screen's work area stands in.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
  showMaximized();
}

void CMainFrame::SetStatusText(const QString& text) { statusPanel_->SetStatusText(text); }
void CMainFrame::SetHintText(const QString& text) { statusPanel_->SetHintText(text); }
void CMainFrame::BeginProgress(int total) { statusPanel_->BeginProgress(total); }
void CMainFrame::StepProgress() { statusPanel_->StepProgress(); }
void CMainFrame::EndProgress() { statusPanel_->EndProgress(); }

void CMainFrame::TriggerCommand(int id) {
  if (QAction* action = Command(id); action && action->isEnabled()) action->trigger();
}

// ---- closing --------------------------------------------------------------

void CMainFrame::OnCloseFile() {
  if (FileQueueBusy()) return;
  if (QMdiSubWindow* active = mdi_->currentSubWindow()) active->close();
}

void CMainFrame::OnCloseAll() {
  if (FileQueueBusy()) return;
  CloseAllChildren();
}

bool CMainFrame::CloseAllChildren() {
  closingAll_ = 1;
  QSet<QMdiSubWindow*> closed;
  while (closingAll_ == 1) {
    QMdiSubWindow* next = mdi_->currentSubWindow();
    if (!next || closed.contains(next) || next->isHidden()) {
      next = nullptr;
      const QList<QMdiSubWindow*> order = mdi_->subWindowList(QMdiArea::ActivationHistoryOrder);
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
  const bool all = closingAll_ == 1;
  closingAll_ = 0;
  return all;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (shutDown_) {
    event->accept();
    return;
  }
  // A print job in progress ends by its own dialog; the editor stays.
  if (workspace_.printing.load() == 1 || FileQueueBusy()) {
    event->ignore();
    return;
  }
  if (!CloseAllChildren()) {
    event->ignore();
    return;
  }
  Shutdown();
  event->accept();
}

void CMainFrame::Shutdown() {
  workspace_.running.store(0);
  // The palettes would be hidden here; they arrive with the palettes.
  workspace_.palettesShown = 0;
  hide();
  OpenWebAddress(HomePageLink().address);
  workers_.StopAndJoin(ServeQueuedCalls);
  shutDown_ = true;
}

void CMainFrame::OpenWebAddress(const QString& address) {
  if (address.isEmpty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QDesktopServices::openUrl(QUrl(address));
  QApplication::restoreOverrideCursor();
}

// ---- window events --------------------------------------------------------

namespace {

QStringList LocalFiles(const QMimeData* data) {
  QStringList paths;
  if (data && data->hasUrls())
    for (const QUrl& url : data->urls())
      if (url.isLocalFile()) paths << url.toLocalFile();
  return paths;
}

}  // namespace

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (!LocalFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  const QStringList paths = LocalFiles(event->mimeData());
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  emit FilesDropped(paths);
}

bool CMainFrame::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::NonClientAreaMouseButtonPress:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) workspace_.frameDragState.store(9);
      break;
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::WindowActivate:
      workspace_.frameDragState.store(10);
      break;
    default:
      break;
  }
  return QMainWindow::event(event);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (mdi_ && watched == mdi_->viewport() &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && doubleClick_.Press(SteadyMs())) {
      const bool ctrl = mouse->modifiers() & Qt::ControlModifier;
      emit EmptyAreaDoubleClicked(ctrl);
      TriggerCommand(ctrl ? kNewCommand : kOpenCommand);
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- placement of document windows ----------------------------------------

ClientArea CMainFrame::PlacementClient() const {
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

void CMainFrame::PlaceNewDocumentWindow(QMdiSubWindow* child) {
  placement_ = ComputePlacement(PlacementClient(), workspace_.screenWidth, workspace_.palettesShown);
  ApplyRect(child, PlacementRect(placement_));
}

void CMainFrame::BeginBatchPlacement() {
  placement_ = ComputePlacement(PlacementClient(), workspace_.screenWidth, workspace_.palettesShown);
}

void CMainFrame::PlaceBatchWindow(QMdiSubWindow* child) {
  ApplyRect(child, PlacementRect(placement_));
  AdvancePlacement(placement_);
}

QList<QMdiSubWindow*> CMainFrame::ArrangedChildren() const {
  QList<QMdiSubWindow*> children;
  for (QMdiSubWindow* child : mdi_->subWindowList(QMdiArea::CreationOrder))
    if (!child->isMinimized() && !child->isHidden()) children << child;
  return children;
}

void CMainFrame::RestoreMaximizedActive() {
  if (QMdiSubWindow* active = mdi_->currentSubWindow(); active && active->isMaximized()) active->showNormal();
}

void CMainFrame::OnCascade() {
  RestoreMaximizedActive();
  if (!placement_.Computed())
    placement_ = ComputePlacement(PlacementClient(), workspace_.screenWidth, workspace_.palettesShown);
  const QList<QMdiSubWindow*> children = ArrangedChildren();
  const std::vector<WindowRect> rects = CascadeRects(placement_, int(children.size()));
  for (int i = 0; i < children.size(); ++i) ApplyRect(children[i], rects[size_t(i)]);
}

void CMainFrame::Tile(TileDirection direction) {
  const QList<QMdiSubWindow*> children = ArrangedChildren();
  RestoreMaximizedActive();
  const std::vector<WindowRect> rects =
      TileRects(PlacementClient(), workspace_.screenWidth, workspace_.palettesShown, int(children.size()), direction);
  for (int i = 0; i < children.size(); ++i) ApplyRect(children[i], rects[size_t(i)]);
}

void CMainFrame::OnTileHorizontal() { Tile(TileDirection::Horizontal); }
void CMainFrame::OnTileVertical() { Tile(TileDirection::Vertical); }

// ---- dialogs --------------------------------------------------------------

void CMainFrame::OnScratchDisk() {
  CScratchDiskDlg dialog(workspace_.scratchDirectory, this);
  dialog.exec();
}

void CMainFrame::OnAbout() {
  AboutDialog dialog(this);
  dialog.exec();
}

}  // namespace lumaro
