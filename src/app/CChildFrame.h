#pragma once
// The window of one document view inside the main frame's MDI area. Closing
// asks the document's save prompt; a refusal keeps the window and ends a
// "close all" in progress.
#include <QMdiSubWindow>
#include <memory>

namespace lumaro {

class CMainFrame;
class CLumaroDoc;
class CLumaroView;

class CChildFrame : public QMdiSubWindow {
  Q_OBJECT

 public:
  explicit CChildFrame(CMainFrame& mainFrame);
  // A document window: the frame owns its document.
  CChildFrame(CMainFrame& mainFrame, std::unique_ptr<CLumaroDoc> document);
  ~CChildFrame() override;

  CLumaroDoc* Document() const { return document_.get(); }
  // Shows the document's title.
  void UpdateTitle();
  // The canvas view of the document (null for a window without one).
  CLumaroView* View() const { return view_; }
  // The window becomes the active one or stops being it.
  void SetViewActive(bool active);

 protected:
  // The save prompt of the document; false keeps the window open.
  virtual bool QueryClose();

  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

  CMainFrame& mainFrame_;
  std::unique_ptr<CLumaroDoc> document_;
  CLumaroView* view_ = nullptr;
};

}  // namespace lumaro
