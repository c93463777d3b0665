#include "app/CChildFrame.h"

#include <QCloseEvent>
#include <QMouseEvent>

#include "app/CMainFrame.h"

namespace lumaro {

CChildFrame::CChildFrame(CMainFrame& mainFrame) : QMdiSubWindow(nullptr), mainFrame_(mainFrame) {
  setAttribute(Qt::WA_DeleteOnClose);
}

void CChildFrame::closeEvent(QCloseEvent* event) {
  if (!QueryClose()) {
    mainFrame_.ClearClosingAll();
    event->ignore();
    return;
  }
  QMdiSubWindow::closeEvent(event);
}

void CChildFrame::mousePressEvent(QMouseEvent* event) {
  // A press outside the content is on the frame: title bar or border.
  if (event->button() == Qt::LeftButton && (!widget() || !widget()->geometry().contains(event->position().toPoint())))
    mainFrame_.GetWorkspace().frameDragState.store(9);
  QMdiSubWindow::mousePressEvent(event);
}

void CChildFrame::mouseReleaseEvent(QMouseEvent* event) {
  mainFrame_.GetWorkspace().frameDragState.store(10);
  QMdiSubWindow::mouseReleaseEvent(event);
}

}  // namespace lumaro
