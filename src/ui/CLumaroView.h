#pragma once
// The canvas view of one document: a scrolling view that shows the document
// at a zoom between 5% and 800%. The active view is drawn from the
// Workspace's tile cache, which the renderer thread fills; an inactive view
// is drawn from the document's display layer. Every mouse and keyboard event
// goes to the ToolHost while the document is active.
#include <QAbstractScrollArea>
#include <functional>

#include "tools/CanvasViewControl.h"
#include "tools/ToolInput.h"

class QDropEvent;
class QKeyEvent;
class QMouseEvent;
class QMenu;

namespace lumaro {

class ImageDocument;
class Workspace;

class CLumaroView : public QAbstractScrollArea, public CanvasViewControl {
  Q_OBJECT

 public:
  CLumaroView(ImageDocument& document, Workspace& workspace, QWidget* parent = nullptr);
  ~CLumaroView() override;

  ImageDocument& Document() { return document_; }

  // Zoom modes 1 actual pixels, 2 fit on screen, 3 print size; the image is
  // centred (SetZoomMode below).
  // The zoom tool and the navigator: limited to 5%-800%.
  void SetZoom(float zoom);
  // One wheel turn: delta < 0 zooms in by 1.1, delta > 0 out by 1 / 1.1.
  void ZoomByWheel(int delta);
  float Zoom() const;

  // --- CanvasViewControl: the view as the tools drive it ---
  // Where the document is shown, as the tools see it with each event.
  CanvasViewGeometry Geometry() const override;
  void ZoomStepAt(PixelPoint client, bool in) override;
  void ZoomAt(float zoom, double documentX, double documentY, PixelPoint client) override;
  void SetZoomMode(int mode) override;
  void ScrollTo(int x, int y) override;
  uint32_t ScreenColour(PixelPoint client, int size) const override;
  void InstallCursor(ToolCursorKind kind, const BrushCursorMask* brush) override;
  void Redraw() override;
  void TakeFocus() override;
  void Capture(bool on) override;
  void PostToViewThread(std::function<void()> task) override;

  // The view becomes the active one (renderer, tool host) or stops being it.
  void Activate();
  void Deactivate();
  bool IsActiveView() const;

  // True when the last paint drew every visible tile from current keys.
  bool Complete() const { return complete_; }
  // Paints from the renderer's tiles arrived.
  void TilesArrived();

  // While set (text editing), keys reach the view before the menu shortcuts,
  // except Ctrl+C, Ctrl+V and Ctrl+X.
  void SetTextInput(bool on) { textInput_ = on; }
  bool TextInput() const { return textInput_; }

  // The context menu's contents (the frame supplies the commands).
  void SetContextMenuBuilder(std::function<void(QMenu&)> builder) { menuBuilder_ = std::move(builder); }

 signals:
  // The first paint that showed the whole picture.
  void FirstCompletePaint();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void ApplyZoom(float zoom, bool centre);
  void UpdateScrollSizes();
  void UpdateGeometry();
  void ShowZoomText();
  bool TakesInput() const;
  void PaintActive(QPainter& painter);
  void PaintInactive(QPainter& painter);
  void ComposeMissingTiles();
  void FillAround(QPainter& painter);
  bool CaptureLost(QEvent* event);
  bool TakesDrag(const QDropEvent* event) const;
  ToolInput InputAt(QPoint at, int flags) const;
  ToolInput InputOf(const QMouseEvent* event) const;
  int MouseFlagsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) const;
  ToolInput InputOf(const QDropEvent* event) const;
  ToolKey KeyInput(int key, const QKeyEvent* event) const;

  ImageDocument& document_;
  Workspace& workspace_;
  bool complete_ = false;
  bool announced_ = false;
  bool thumbDrag_ = false;
  bool textInput_ = false;
  bool spaceHeld_ = false;
  std::function<void(QMenu&)> menuBuilder_;
};

}  // namespace lumaro
