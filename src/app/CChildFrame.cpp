#include "app/CChildFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>

#include "app/CLumaroDoc.h"
#include "app/CMainFrame.h"
#include "ui/CLumaroView.h"
#include "ui/LongWorkLoop.h"

namespace lumaro {

CChildFrame::CChildFrame(CMainFrame& mainFrame) : QMdiSubWindow(nullptr), mainFrame_(mainFrame) {
  setAttribute(Qt::WA_DeleteOnClose);
  // The window menu of the frame keeps its items but not their keys: the
  // main frame's commands own every shortcut (its Close would take Ctrl+W).
  if (QMenu* menu = systemMenu())
    for (QAction* action : menu->actions()) action->setShortcuts({});
}

CChildFrame::CChildFrame(CMainFrame& mainFrame, std::unique_ptr<CLumaroDoc> document)
    : CChildFrame(mainFrame) {
  document_ = std::move(document);
  view_ = new CLumaroView(document_->Image(), mainFrame.GetWorkspace(), this);
  view_->SetContextMenuBuilder([this](QMenu& menu) { mainFrame_.FillCanvasMenu(menu); });
  setWidget(view_);
  UpdateTitle();
}

CChildFrame::~CChildFrame() {
  // Leave the MDI area while this is still a whole child frame, so that the
  // area's activation signals never reach a half-destroyed window.
  if (QMdiArea* area = mdiArea(); area && area->subWindowList().contains(this)) area->removeSubWindow(this);
  // The view goes before the document it shows.
  delete view_;
  view_ = nullptr;
}

void CChildFrame::SetViewActive(bool active) {
  if (!view_) return;
  if (active)
    view_->Activate();
  else
    view_->Deactivate();
}

void CChildFrame::UpdateTitle() {
  if (document_) setWindowTitle(document_->Title());
}

bool CChildFrame::QueryClose() { return !document_ || mainFrame_.QueryCloseDocument(*document_); }

void CChildFrame::closeEvent(QCloseEvent* event) {
  // Long pixel work may be computing this document's pixels.
  if (LongWorkLoop::Running()) {
    event->ignore();
    return;
  }
  if (!QueryClose()) {
    mainFrame_.ClearClosingAll();
    event->ignore();
    return;
  }
  QMdiSubWindow::closeEvent(event);
  if (event->isAccepted()) mainFrame_.DocumentWindowClosed(this);
}

void CChildFrame::mousePressEvent(QMouseEvent* event) {
  // A press outside the content is on the frame: title bar or border.
  if (event->button() == Qt::LeftButton && (!widget() || !widget()->geometry().contains(event->position().toPoint())))
    mainFrame_.GetWorkspace().SetFrameDragging(true);
  QMdiSubWindow::mousePressEvent(event);
}

void CChildFrame::mouseReleaseEvent(QMouseEvent* event) {
  mainFrame_.GetWorkspace().SetFrameDragging(false);
  QMdiSubWindow::mouseReleaseEvent(event);
}

}  // namespace lumaro
