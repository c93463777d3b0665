#pragma once
// The window of one document view inside the main frame's MDI area. Closing
// asks the document's save prompt; a refusal keeps the window and ends a
// "close all" in progress.
#include <QMdiSubWindow>

namespace lumaro {

class CMainFrame;

class CChildFrame : public QMdiSubWindow {
  Q_OBJECT

 public:
  explicit CChildFrame(CMainFrame& mainFrame);

 protected:
  // The save prompt of the document; false keeps the window open.
  virtual bool QueryClose() { return true; }

  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

  CMainFrame& mainFrame_;
};

}  // namespace lumaro
