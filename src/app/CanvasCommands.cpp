// The main frame's side of the canvas views: the renderer thread's work, the
// activation of document windows, the zoom commands, the context menu and the
// enabling rules of the view's commands.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <cstdio>

#include "app/CChildFrame.h"
#include "app/CLumaroDoc.h"
#include "app/CMainFrame.h"
#include "view/CanvasRenderer.h"
#include "view/ZoomMath.h"
#include "ui/CLumaroView.h"

namespace lumaro {

void CMainFrame::StartRenderer() {
  workspace_.BuildTileCache(workspace_.screenWidth, workspace_.screenHeight);
  // The renderer thread announces finished tiles; the repaint runs here.
  workspace_.canvasRenderer->SetTileListener(
      [this] { QMetaObject::invokeMethod(this, &CMainFrame::OnTilesReady, Qt::QueuedConnection); });
  CanvasRenderer* renderer = workspace_.canvasRenderer.get();
  workers_.SetPass(WorkerLoops::kRender, [renderer] { renderer->Pass(); });
  connect(mdi_, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);
}

void CMainFrame::OnTilesReady() {
  if (workspace_.canvasRenderer) workspace_.canvasRenderer->TilesReceived();
  if (CLumaroView* view = ActiveView()) view->TilesArrived();
}

void CMainFrame::WatchView(CChildFrame* child) {
  CLumaroView* view = child->View();
  if (!view || !options_.quitAfterFirstPaint) return;
  connect(view, &CLumaroView::FirstCompletePaint, this, [] {
    std::fprintf(stdout, "first complete paint\n");
    std::fflush(stdout);
    QTimer::singleShot(0, qApp, [] { QApplication::exit(0); });
  });
}

void CMainFrame::OnSubWindowActivated(QMdiSubWindow* window) {
  auto* child = qobject_cast<CChildFrame*>(window);
  // A window that loses the focus to nothing (the application went to the
  // background) stays the active view.
  if (!child || child == activeChild_) {
    UpdateCanvasCommands();
    return;
  }
  if (activeChild_) activeChild_->SetViewActive(false);
  activeChild_ = child;
  child->SetViewActive(true);
  UpdateCanvasCommands();
}

CChildFrame* CMainFrame::ShowDocument(std::unique_ptr<CLumaroDoc> document) {
  return AddDocumentWindow(std::move(document));
}

CLumaroView* CMainFrame::ActiveView() const { return activeChild_ ? activeChild_->View() : nullptr; }

void CMainFrame::CreateCanvasCommands(QMenu* view) {
  view->addSeparator();
  const struct {
    int id;
    const char* text;
    int mode;
  } modes[] = {{kFitOnScreenCommand, "满画布显示", kZoomFitOnScreen},
               {kActualPixelsCommand, "实际像素", kZoomActualPixels},
               {kPrintSizeCommand, "打印尺寸", kZoomPrintSize}};
  for (const auto& mode : modes) {
    const int zoomMode = mode.mode;
    connect(AddCommand(view, mode.id, QString::fromUtf8(mode.text)), &QAction::triggered, this, [this, zoomMode] {
      if (workspace_.toolHost.IsBusy()) return;
      if (CLumaroView* active = ActiveView()) active->SetZoomMode(zoomMode);
    });
  }
  connect(view, &QMenu::aboutToShow, this, &CMainFrame::UpdateCanvasCommands);
  UpdateCanvasCommands();
}

void CMainFrame::CreateHistoryCommands(QMenu* edit) {
  // Nothing happens while a tool gesture is in progress.
  auto history = [this]() -> History* {
    CLumaroView* view = ActiveView();
    if (workspace_.toolHost.IsBusy()) return nullptr;
    return view && view->Document().HasImage() == 1 ? &view->Document().GetHistory() : nullptr;
  };
  connect(AddCommand(edit, kUndoCommand, QStringLiteral("撤消\tCtrl+Z"), QKeySequence(Qt::CTRL | Qt::Key_Z)),
          &QAction::triggered, this, [this, history] {
            if (History* h = history()) h->ToggleUndo();
            UpdateCanvasCommands();
          });
  connect(AddCommand(edit, kStepBackCommand, History::StepBackText(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)),
          &QAction::triggered, this, [this, history] {
            if (History* h = history()) h->StepBack();
            UpdateCanvasCommands();
          });
  connect(AddCommand(edit, kStepForwardCommand, History::StepForwardText(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z)),
          &QAction::triggered, this, [this, history] {
            if (History* h = history()) h->StepForward();
            UpdateCanvasCommands();
          });
  edit->addSeparator();
  connect(edit, &QMenu::aboutToShow, this, &CMainFrame::UpdateCanvasCommands);
}

void CMainFrame::UpdateCanvasCommands() {
  const bool free = !workspace_.toolHost.IsBusy();
  CLumaroView* active = ActiveView();
  const bool view = active != nullptr && active->Document().HasImage() == 1;
  for (int id : {int(kFitOnScreenCommand), int(kActualPixelsCommand), int(kPrintSizeCommand)})
    if (QAction* action = Command(id)) action->setEnabled(free && view);
  // The history's own rules; the commands themselves do nothing while a tool is busy.
  const History* history = view ? &active->Document().GetHistory() : nullptr;
  if (QAction* undo = Command(kUndoCommand)) {
    undo->setEnabled(history && history->CanToggleUndo());
    undo->setText(history ? history->ToggleUndoText() : QStringLiteral("撤消\tCtrl+Z"));
  }
  if (QAction* back = Command(kStepBackCommand)) back->setEnabled(history && history->CanStepBack());
  if (QAction* forward = Command(kStepForwardCommand)) forward->setEnabled(history && history->CanStepForward());
}

void CMainFrame::FillCanvasMenu(QMenu& menu) {
  UpdateCanvasCommands();
  for (int id : {int(kFitOnScreenCommand), int(kActualPixelsCommand), int(kPrintSizeCommand)})
    if (QAction* action = Command(id)) menu.addAction(action);
  menu.addSeparator();
  for (int id : {int(kCascadeCommand), int(kTileHorizontalCommand), int(kTileVerticalCommand)})
    if (QAction* action = Command(id)) menu.addAction(action);
}

}  // namespace lumaro
