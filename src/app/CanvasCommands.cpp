// The main frame's side of the canvas views: the renderer thread's work, the
// activation of document windows and the context menu.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <cstdio>
#include <initializer_list>

#include "app/CChildFrame.h"
#include "app/CLumaroDoc.h"
#include "app/CMainFrame.h"
#include "tools/ToolDescriptors.h"
#include "view/CanvasRenderer.h"
#include "ui/CLumaroView.h"
#include "workspace/OutlineAnimation.h"

namespace lumaro {

void CMainFrame::StartRenderer() {
  workspace_.BuildTileCache(workspace_.ScreenWidth(), workspace_.ScreenHeight());
  // The renderer thread announces finished tiles; the repaint runs here.
  workspace_.canvasRenderer->SetTileListener(
      [this] { QMetaObject::invokeMethod(this, &CMainFrame::OnTilesReady, Qt::QueuedConnection); });
  CanvasRenderer* renderer = workspace_.canvasRenderer.get();
  workers_.SetPass(WorkerLoops::kRender, [renderer] { renderer->Pass(); });
  // A redraw request cuts the renderer's sleep short.
  renderer->SetWakeListener([this] { workers_.Wake(WorkerLoops::kRender); });
  // The gesture thread carries on the current tool's continuous work.
  Workspace& workspace = workspace_;
  workers_.SetPass(WorkerLoops::kGesture, [&workspace] { workspace.toolHost.RunGestureWork(workspace.RunningFlag()); });
  workspace.toolHost.SetGestureWake([this] { workers_.Wake(WorkerLoops::kGesture); });
  // The outline thread only keeps the time: the ants are drawn here.
  workers_.SetPass(WorkerLoops::kOutline,
                   [this] { QMetaObject::invokeMethod(this, &CMainFrame::OnAntsTick, Qt::QueuedConnection); });
  connect(mdi_, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);
}

void CMainFrame::OnTilesReady() {
  if (workspace_.canvasRenderer) workspace_.canvasRenderer->TilesReceived();
  if (CLumaroView* view = ActiveView()) view->TilesArrived();
}

void CMainFrame::OnAntsTick() {
  CLumaroView* view = ActiveView();
  if (!view || view->window()->isMinimized() || view->parentWidget()->isMinimized()) return;
  if (AdvanceAnts(workspace_)) view->viewport()->update();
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
    UpdateCommands();
    return;
  }
  if (activeChild_) activeChild_->SetViewActive(false);
  activeChild_ = child;
  child->SetViewActive(true);
  UpdateCommands();
}

CChildFrame* CMainFrame::ShowDocument(std::unique_ptr<CLumaroDoc> document) {
  return AddDocumentWindow(std::move(document));
}

CLumaroView* CMainFrame::ActiveView() const { return activeChild_ ? activeChild_->View() : nullptr; }

void CMainFrame::FillCanvasMenu(QMenu& menu) {
  UpdateCommands();
  const auto add = [this, &menu](std::initializer_list<int> ids) {
    for (int id : ids)
      if (QAction* action = Command(id)) menu.addAction(action);
    menu.addSeparator();
  };
  const std::initializer_list<int> selection = {kSelectAllCommand,       kDeselectCommand,
                                                kReselectCommand,        kInvertSelectionCommand,
                                                kFeatherCommand,         kExpandSelectionCommand,
                                                kContractSelectionCommand, kLayerToSelectionCommand,
                                                kStrokeCommand};
  // The selection tools' menu starts with the selection commands; the hand's,
  // the zoom's and the pen's menus have none.
  const int tool = workspace_.toolHost.CurrentTool();
  const bool selectionFirst = IsSelectionModeTool(tool);
  const bool selectionAfterZoom = !selectionFirst && !DescribeTool(tool).Has(kNoSelectionMenu);
  if (selectionFirst) add(selection);
  add({kFitOnScreenCommand, kActualPixelsCommand, kPrintSizeCommand});
  if (selectionAfterZoom) add(selection);
  add({kCascadeCommand, kTileHorizontalCommand, kTileVerticalCommand});
}

}  // namespace lumaro
