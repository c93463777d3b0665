// The main frame on the screen: shown maximized, and kept reachable when the
// window manager restores it.
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include "app/CMainFrame.h"
#include "workspace/FramePlacement.h"

namespace lumaro {
namespace {

constexpr int kRestoreWatchMs = 1000;

WindowRect RectOf(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

}  // namespace

void CMainFrame::ShowMaximizedOnScreen() {
  // Without a window manager "maximized" means nothing; the screen's work
  // area stands in. Once the window is shown its geometry is the window
  // manager's: setting it then would lay the window out for a size it never gets.
  if (!isVisible())
    if (const QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
  showMaximized();
}

void CMainFrame::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) {
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if ((change->oldState() & Qt::WindowMaximized) && windowState() == Qt::WindowNoState) {
      // The window manager moves the window back after the state has
      // changed; each move within the next moment is checked.
      restoring_ = true;
      QTimer::singleShot(0, this, &CMainFrame::KeepFrameOnScreen);
      QTimer::singleShot(kRestoreWatchMs, this, [this] { restoring_ = false; });
    }
  }
  QMainWindow::changeEvent(event);
}

void CMainFrame::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  if (restoring_) QTimer::singleShot(0, this, &CMainFrame::KeepFrameOnScreen);
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (restoring_) QTimer::singleShot(0, this, &CMainFrame::KeepFrameOnScreen);
}

void CMainFrame::KeepFrameOnScreen() {
  if (!restoring_ || windowState() != Qt::WindowNoState || !screen()) return;
  const QRect frame = frameGeometry();
  const WindowRect inside = FrameInsideArea(RectOf(frame), RectOf(screen()->availableGeometry()));
  if (inside == RectOf(frame)) return;
  restoring_ = false;
  // The title bar and borders keep their size around the new place.
  const QRect client = geometry();
  setGeometry(inside.x + (client.x() - frame.x()), inside.y + (client.y() - frame.y()),
              inside.width - (frame.width() - client.width()), inside.height - (frame.height() - client.height()));
}

}  // namespace lumaro
