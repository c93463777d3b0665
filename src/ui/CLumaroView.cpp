/*
 * Shows a document in a scrolling viewport and turns Qt's events into calls on the tool host. The
 * scroll bars hold the scroll position; UpdateGeometry copies it into the document's display
 * state, derives the image and visible rectangles and publishes the view to the renderer, so it
 * has to run after each change of zoom, size or scrolling. Painting takes one of two paths: the
 * view that is the renderer's target is put together from cached tiles, another from the
 * document's display layer. Tools receive mouse, key and drag input while TakesInput holds.
 */
#include "ui/CLumaroView.h"

#include "ui/LongWorkLoop.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "workspace/Workspace.h"
#include "document/ImageDocument.h"
#include "view/CanvasRenderer.h"
#include "view/TileComposer.h"
#include "view/ViewPicture.h"
#include "view/ZoomMath.h"
#include "platform/MessagePrompt.h"
#include "store/StoreView.h"
#include "tools/ToolDescriptors.h"
#include "ui/BrushPresetWindow.h"
#include "ui/QtOverlayPainter.h"
#include "ui/ToolCursorPictures.h"

namespace lumaro {
namespace {

const QColor kGrey(kOutsideGrey, kOutsideGrey, kOutsideGrey);

// The tools' pointer flags.
int ModifierFlags(Qt::KeyboardModifiers modifiers) {
  int flags = 0;
  if (modifiers & Qt::ShiftModifier) flags |= kInputShift;
  if (modifiers & Qt::ControlModifier) flags |= kInputCtrl;
  if (modifiers & Qt::AltModifier) flags |= kInputAlt;
  return flags;
}

int MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  int flags = ModifierFlags(modifiers);
  if (buttons & Qt::LeftButton) flags |= kInputLeftButton;
  if (buttons & Qt::RightButton) flags |= kInputRightButton;
  if (buttons & Qt::MiddleButton) flags |= kInputMiddleButton;
  return flags;
}

// Packs the key data as in the Windows key messages: the low byte of the scan code in bits 16 to
// 23 and the repeat mark in bit 30. Scan code 0x1E gives 0x1E0000.
int KeyFlags(const QKeyEvent* event) {
  int flags = int(event->nativeScanCode() & 0xFF) << 16;
  if (event->isAutoRepeat()) flags |= 1 << 30;
  return flags;
}

}  // namespace

CLumaroView::CLumaroView(ImageDocument& document, Workspace& workspace, QWidget* parent)
    : QAbstractScrollArea(parent), document_(document), workspace_(workspace) {
  setObjectName(QStringLiteral("canvasView"));
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Qt does not clear the viewport before painting, so the paint code itself must cover the space
  // around the image.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // Lets moves without a pressed button reach the tools as well.
  viewport()->setMouseTracking(true);
  viewport()->setAcceptDrops(true);
  for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
    // While the thumb is held, PaintActive composes missing tiles itself; the release asks for one
    // more paint by the ordinary path.
    connect(bar, &QScrollBar::sliderPressed, this, [this] { thumbDrag_ = true; });
    connect(bar, &QScrollBar::sliderReleased, this, [this] {
      thumbDrag_ = false;
      viewport()->update();
    });
  }
}

CLumaroView::~CLumaroView() {
  // The renderer lets go of the display state before the document's view is marked invalid.
  if (workspace_.canvasRenderer) workspace_.canvasRenderer->Forget(&document_.display);
  // The renderer must not see a view any more.
  document_.PauseRendering();
  document_.display.view.valid = false;
  document_.EndRenderPause();
}

float CLumaroView::Zoom() const { return document_.display.zoom; }

// A copy of the state at this moment. It is as fresh as the last UpdateGeometry, except for the
// client size, which is read from the viewport.
CanvasViewGeometry CLumaroView::Geometry() const {
  const DisplayState& display = document_.display;
  CanvasViewGeometry geometry;
  geometry.document = &document_;
  geometry.zoom = display.zoom;
  geometry.scrollX = display.scrollX;
  geometry.scrollY = display.scrollY;
  geometry.clientWidth = viewport()->width();
  geometry.clientHeight = viewport()->height();
  geometry.imageRect = display.imageRect;
  geometry.visibleRect = display.visibleRect;
  return geometry;
}

ToolInput CLumaroView::InputAt(QPoint at, int flags) const { return ToolInput{flags, {at.x(), at.y()}, Geometry()}; }

// Space is no modifier key to Qt, so its state is tracked from the key events and added here.
int CLumaroView::MouseFlagsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) const {
  return MouseFlags(buttons, modifiers) | (spaceHeld_ ? kInputSpace : 0);
}

ToolInput CLumaroView::InputOf(const QMouseEvent* event) const {
  return InputAt(event->position().toPoint(), MouseFlagsOf(event->buttons(), event->modifiers()));
}

ToolInput CLumaroView::InputOf(const QDropEvent* event) const {
  return InputAt(event->position().toPoint(), MouseFlagsOf(event->buttons(), event->modifiers()));
}

ToolKey CLumaroView::KeyInput(int key, const QKeyEvent* event) const {
  ToolKey input{key, event->isAutoRepeat() ? 1 : 0, KeyFlags(event), Geometry()};
  // The held modifiers travel apart from the key flags, which have no room for them.
  input.held = ModifierFlags(event->modifiers()) | (spaceHeld_ ? kInputSpace : 0);
  return input;
}

// Asks the renderer's target and not the document's active flag: this decides how the view is
// painted, while TakesInput decides about input.
bool CLumaroView::IsActiveView() const {
  return workspace_.canvasRenderer && workspace_.canvasRenderer->Target() == &document_.display;
}

// ---- zoom ---------------------------------------------------------------------

void CLumaroView::ShowZoomText() {
  workspace_.Frame().SetStatusText(QString::asprintf("显示比率：%d%%", ZoomPercent(document_.display.zoom)));
}

void CLumaroView::UpdateScrollSizes() {
  DisplayState& display = document_.display;
  const QSize client = viewport()->size();
  // Until the first paint has chosen the zoom there is nothing to scroll.
  const bool zoomChosen = display.firstPaint == 0;
  const int width = zoomChosen ? ScrollExtent(document_.Width(), display.zoom) : 0;
  const int height = zoomChosen ? ScrollExtent(document_.Height(), display.zoom) : 0;
  horizontalScrollBar()->setPageStep(client.width());
  verticalScrollBar()->setPageStep(client.height());
  horizontalScrollBar()->setSingleStep(std::max(1, client.width() / 10));
  verticalScrollBar()->setSingleStep(std::max(1, client.height() / 10));
  // An extent of 2000 in a client width of 800 gives the range 0..1200; an image that fits gives
  // 0..0. A smaller range can move the bar's value, which comes back through scrollContentsBy.
  horizontalScrollBar()->setRange(0, std::max(0, width - client.width()));
  verticalScrollBar()->setRange(0, std::max(0, height - client.height()));
}

void CLumaroView::ApplyZoom(float zoom, bool centre) {
  DisplayState& display = document_.display;
  // The order matters: the scroll ranges are computed from the stored zoom, and the bars cut a new
  // value to their range, so zoom, ranges and then positions.
  display.zoom = ClampZoom(zoom);
  document_.zoom = display.zoom;
  UpdateScrollSizes();
  if (centre) {
    const QSize client = viewport()->size();
    horizontalScrollBar()->setValue(CentredScroll(client.width(), document_.Width(), display.zoom));
    verticalScrollBar()->setValue(CentredScroll(client.height(), document_.Height(), display.zoom));
  }
  // Called here even though moving a bar does it too, because a zoom change may leave both bar
  // values as they were.
  UpdateGeometry();
  ShowZoomText();
  viewport()->update();
}

void CLumaroView::SetZoomMode(int mode) {
  if (document_.HasImage() != 1) return;
  const QSize client = viewport()->size();
  // A mode other than the two tested below shows the image at 100 %.
  float zoom = 1.0f;
  if (mode == kZoomFitOnScreen)
    zoom = FitZoom(client.width(), client.height(), document_.Width(), document_.Height());
  else if (mode == kZoomPrintSize)
    zoom = PrintSizeZoom(document_.Resolution());
  ApplyZoom(zoom, true);
}

void CLumaroView::SetZoom(float zoom) {
  const float limited = ClampZoom(zoom);
  // Compared after limiting, so asking for more at the largest or smallest zoom does nothing.
  if (limited == document_.display.zoom) return;
  ApplyZoom(limited, false);
}

void CLumaroView::ZoomByWheel(int delta) {
  if (delta == 0) return;
  ApplyZoom(WheelZoom(document_.display.zoom, delta), false);
}

// ---- geometry ------------------------------------------------------------------

void CLumaroView::UpdateGeometry() {
  DisplayState& display = document_.display;
  const QSize client = viewport()->size();
  // The bars are the source of the scroll position; whoever wants to scroll sets them and not the
  // display state.
  display.scrollX = horizontalScrollBar()->value();
  display.scrollY = verticalScrollBar()->value();
  const AxisPlacement x = PlaceAxis(client.width(), document_.Width(), display.zoom, display.scrollX);
  const AxisPlacement y = PlaceAxis(client.height(), document_.Height(), display.zoom, display.scrollY);
  // imageRect is in viewport pixels, visibleRect in document pixels.
  display.imageRect = CanvasRect{x.clientStart, y.clientStart, x.clientEnd, y.clientEnd};
  display.visibleRect = CanvasRect{x.origin, y.origin, x.visibleEnd, y.visibleEnd};
  document_.visibleLeft = x.origin;
  document_.visibleTop = y.origin;
  document_.visibleRight = x.visibleEnd;
  document_.visibleBottom = y.visibleEnd;
  RenderView view;
  view.zoom = display.zoom;
  // An image that begins inside the viewport is not scrolled on that axis, so the renderer is
  // given 0 there.
  view.scrollX = x.clientStart > 0 ? 0 : display.scrollX;
  view.scrollY = y.clientStart > 0 ? 0 : display.scrollY;
  view.clientWidth = client.width();
  view.clientHeight = client.height();
  // Until the first paint has chosen a zoom, or while there is no image or no area to show, the
  // published view is marked as not valid.
  view.valid = display.firstPaint == 0 && document_.HasImage() == 1 && client.width() > 0 && client.height() > 0;
  document_.PublishView(view);
}

void CLumaroView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // Ranges first: a larger viewport can shorten them and move the scroll values that
  // UpdateGeometry then reads.
  UpdateScrollSizes();
  UpdateGeometry();
}

void CLumaroView::scrollContentsBy(int dx, int dy) {
  (void)dx;
  (void)dy;
  // The distances are not needed, as both bars are read anew. Qt calls this when a bar's value
  // changes, so it also runs inside ApplyZoom, ZoomAt and ScrollTo.
  UpdateGeometry();
  viewport()->update();
}

// ---- activation ----------------------------------------------------------------

void CLumaroView::Activate() {
  // From here on TakesInput can hold.
  document_.active.store(1);
  if (workspace_.canvasRenderer) workspace_.canvasRenderer->SetTarget(&document_.display);
  workspace_.toolHost.AttachDocument(&document_, this);
  workspace_.activeDocument = &document_;
  // Publishes the view once the renderer has this display as its target.
  UpdateGeometry();
  if (document_.HasImage() == 1) ShowZoomText();
  viewport()->update();
}

void CLumaroView::Deactivate() {
  document_.active.store(0);
  if (workspace_.canvasRenderer) workspace_.canvasRenderer->Forget(&document_.display);
  // The layers may change while the view is painted from tiles, so an earlier composed picture
  // must not be used again.
  document_.display.displayComposed = false;
  viewport()->update();
}

void CLumaroView::TilesArrived() { viewport()->update(); }

// ---- what the tools drive ------------------------------------------------------

void CLumaroView::ZoomStepAt(PixelPoint client, bool in) {
  if (document_.HasImage() != 1) return;
  const float before = document_.display.zoom;
  // The document point under the pointer stays under it.
  double x = 0, y = 0;
  // Worked out before the zoom changes, because the conversion uses the present geometry.
  Geometry().ClientToDocument(client, x, y);
  // The second factor is 1 / 1.1, so a step in and a step out lead from 1.0 to 1.1 and back to
  // about 1.0.
  ZoomAt(in ? before * 1.1f : before * 0.9090909f, x, y, client);
}

void CLumaroView::ZoomAt(float zoom, double documentX, double documentY, PixelPoint client) {
  if (document_.HasImage() != 1) return;
  const float after = ClampZoom(zoom);
  ApplyZoom(after, false);
  // Document x 300 at zoom 2 lies at 600; with the pointer at 200 the bar goes to 400. This
  // follows ApplyZoom because the bars need the ranges of the new zoom. A result outside the range
  // is cut, so near an edge the point can move away from the pointer.
  horizontalScrollBar()->setValue(int(std::lround(documentX * after)) - client.x);
  verticalScrollBar()->setValue(int(std::lround(documentY * after)) - client.y);
  UpdateGeometry();
  viewport()->update();
}

void CLumaroView::ScrollTo(int x, int y) {
  // The bars limit both values, and the view follows through scrollContentsBy.
  horizontalScrollBar()->setValue(x);
  verticalScrollBar()->setValue(y);
}

uint32_t CLumaroView::ScreenColour(PixelPoint client, int size) const {
  // The square around the point, cut to the viewport in 64 bits (the point
  // may lie anywhere in the int range).
  const int64_t half = std::max(0, size / 2);
  const QRect shownArea = viewport()->rect();
  const int64_t left = std::max<int64_t>(int64_t(client.x) - half, shownArea.left());
  const int64_t top = std::max<int64_t>(int64_t(client.y) - half, shownArea.top());
  const int64_t right = std::min<int64_t>(int64_t(client.x) + half, shownArea.right());
  const int64_t bottom = std::min<int64_t>(int64_t(client.y) + half, shownArea.bottom());
  // No part of the square is in the viewport. The three channels are equal here, so their order
  // makes no difference.
  if (left > right || top > bottom) return (kOutsideGrey << 16) | (kOutsideGrey << 8) | kOutsideGrey;
  const QRect area{QPoint(int(left), int(top)), QPoint(int(right), int(bottom))};
  // What the view shows there, painted anew into an image of screen pixels.
  const QImage shown = viewport()->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
  const qreal ratio = shown.devicePixelRatio();
  uint64_t red = 0, green = 0, blue = 0, count = 0;
  for (int y = 0; y < area.height(); ++y)
    for (int x = 0; x < area.width(); ++x) {
      // The grabbed image is in device pixels: at a ratio of 1.5 column 3 is read from column 4.
      // The limit keeps rounding from reading past the last column.
      const int px = std::min(shown.width() - 1, int(x * ratio));
      const int py = std::min(shown.height() - 1, int(y * ratio));
      const QRgb pixel = shown.pixel(px, py);
      red += qRed(pixel);
      green += qGreen(pixel);
      blue += qBlue(pixel);
      ++count;
    }
  // The mean of each channel, rounded down, with red in the lowest byte. The count is at least 1,
  // because an empty area has returned above.
  return uint32_t(red / count) | uint32_t(green / count) << 8 | uint32_t(blue / count) << 16;
}

void CLumaroView::InstallCursor(ToolCursorKind kind, const BrushCursorMask* brush) {
  // A brush mask takes precedence over the cursor kind.
  viewport()->setCursor(brush ? MakeBrushCursor(*brush, devicePixelRatioF()) : MakeToolCursor(kind, devicePixelRatioF()));
}

void CLumaroView::Redraw() { viewport()->update(); }

void CLumaroView::TakeFocus() {
  // From a palette, a window of its own, the keyboard comes back to the
  // document's window as well: keys go to the active window only.
  if (QWidget* top = window(); !top->isActiveWindow()) top->activateWindow();
  setFocus(Qt::OtherFocusReason);
}

void CLumaroView::Capture(bool on) {
  if (on)
    viewport()->grabMouse();
  else if (QWidget::mouseGrabber() == viewport())
    viewport()->releaseMouse();
}

void CLumaroView::PostToViewThread(std::function<void()> task) {
  // Queued even when called on the view's own thread, so the task runs after the caller has
  // returned to the event loop. If the view is destroyed first, the task is dropped.
  QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

// ---- painting ------------------------------------------------------------------

void CLumaroView::paintEvent(QPaintEvent* event) {
  (void)event;
  // Nothing is drawn while printing.
  if (workspace_.Printing()) return;
  QPainter painter(viewport());
  if (document_.HasImage() != 1) {
    painter.fillRect(viewport()->rect(), kGrey);
    complete_ = false;
    return;
  }
  DisplayState& display = document_.display;
  if (display.firstPaint == 1) {
    // Cleared before ApplyZoom, which leads to code that tests it: with the flag still set the
    // scroll ranges would stay 0, centring would have no effect and the view would not be valid.
    display.firstPaint = 0;
    const QSize client = viewport()->size();
    ApplyZoom(InitialZoom(client.width(), client.height(), document_.Width(), document_.Height()), true);
  }
  UpdateGeometry();
  if (IsActiveView())
    PaintActive(painter);
  else
    PaintInactive(painter);
  // The overlay comes after the picture and the surround, so that a tool's marks may also lie
  // outside the image.
  FillAround(painter);
  QtOverlayPainter overlay(painter);
  if (IsActiveView())
    workspace_.toolHost.DrawToolOverlay(overlay, Geometry());
  else
    workspace_.toolHost.DrawInactiveViewOverlay(overlay, Geometry());
  display.lastScrollX = display.scrollX;
  display.lastScrollY = display.scrollY;
  // The signal waits for a paint with the whole picture; announced_ keeps later paints from
  // sending it again.
  if (complete_ && !announced_) {
    announced_ = true;
    emit FirstCompletePaint();
  }
}

void CLumaroView::FillAround(QPainter& painter) {
  const CanvasRect& image = document_.display.imageRect;
  const QRect client = viewport()->rect();
  const QRect inside(image.left, image.top, image.Width(), image.Height());
  QRegion around(client);
  // Taking the image out of the region leaves up to four strips, so the picture just drawn is not
  // painted over.
  around -= QRegion(inside);
  for (const QRect& rect : around) painter.fillRect(rect, kGrey);
}

void CLumaroView::ComposeMissingTiles() {
  // During a thumb drag the tiles that are not ready are composed right here.
  CanvasRenderer& renderer = *workspace_.canvasRenderer;
  // The tiles are written on this thread, so rendering is paused until the loop is done. The pause
  // has to end on the path without a snapshot too.
  document_.PauseRendering();
  DisplayState& display = document_.display;
  if (display.snapshot) {
    const TileRange range = VisibleTiles(display.view, document_.Width(), document_.Height());
    // The last row and column belong to the range.
    for (int ty = range.firstY; ty <= range.lastY; ++ty)
      for (int tx = range.firstX; tx <= range.lastX; ++tx) {
        Tile& tile = renderer.Cache().At(tx, ty);
        const ImageKey key{tx * kTileSize, ty * kTileSize, document_.Number(), display.view.zoom};
        // The key names the tile's place, document and zoom; a tile that already carries it needs
        // no work.
        if (tile.image == key) continue;
        ComposeTile(*display.snapshot, GeometryOf(tx, ty, display.view.zoom, renderer.Cache()), tile);
        // Set after composing, so a tile does not carry the key before its pixels match it.
        tile.image = key;
        renderer.Cache().Publish(tile);
      }
  }
  document_.EndRenderPause();
}

void CLumaroView::PaintActive(QPainter& painter) {
  if (thumbDrag_) ComposeMissingTiles();
  const CanvasRect& image = document_.display.imageRect;
  QImage picture(image.Width(), image.Height(), QImage::Format_RGB32);
  CanvasRenderer& renderer = *workspace_.canvasRenderer;
  // An empty image rectangle or a failed allocation gives a null picture, which counts as
  // incomplete.
  complete_ = !picture.isNull() &&
              AssembleViewPicture(renderer.Cache(), document_.display.view, document_.Number(), picture.width(),
                                  picture.height(), picture.bits(), size_t(picture.bytesPerLine()));
  if (picture.isNull()) return;
  // The outline is written into the picture's own pixels, so it comes after the tiles are
  // assembled and before the picture is drawn.
  if (document_.Layers().HasSelection()) {
    // The ants over the picture, at the animation's phase.
    std::lock_guard<std::mutex> lock(renderer.Cache().PublishLock());
    DrawOutline(renderer.Outline(), renderer.Cache(), document_.display.view, document_.Number(), document_.Width(),
                document_.Height(), workspace_.AntsPhase(), picture.bits(), size_t(picture.bytesPerLine()),
                picture.width(), picture.height());
  }
  painter.drawImage(QPoint(image.left, image.top), picture);
}

void CLumaroView::PaintInactive(QPainter& painter) {
  DisplayState& display = document_.display;
  LayerManager& layers = document_.Layers();
  const CanvasRect& image = display.imageRect;
  const CanvasRect target{0, 0, image.Width(), image.Height()};
  complete_ = false;
  if (target.IsEmpty()) return;
  // The layer is asked for at no less than the screen's size, so a view of 800 x 600 can grow up
  // to the screen without a new one. The test below compares with the size needed now.
  const int needWidth = std::max(target.Width(), workspace_.ScreenWidth());
  const int needHeight = std::max(target.Height(), workspace_.ScreenHeight());
  if (!layers.DisplayLayer() || layers.DisplayLayer()->width < target.Width() ||
      layers.DisplayLayer()->height < target.Height()) {
    // No block of the store is taken while long pixel work runs; the
    // picture comes when the work has ended and every window repaints.
    if (LongWorkLoop::Running()) {
      painter.fillRect(QRect(image.left, image.top, image.Width(), image.Height()), kGrey);
      return;
    }
    document_.displayWidth = needWidth;
    document_.displayHeight = needHeight;
    layers.CreateDisplayLayer();
    // A new layer holds no picture yet.
    display.displayComposed = false;
  }
  if (!layers.DisplayLayer()) return;
  if (!display.displayComposed || !(display.composedRect == display.visibleRect) ||
      display.composedRect.Width() != target.Width()) {
    if (layers.ComposeDisplay(target, display.visibleRect, display.zoom) != 1) return;
    // Noted only after success, so a failed composition is tried again at the next paint.
    display.displayComposed = true;
    display.composedRect = display.visibleRect;
  }
  // The display layer read as a bottom-up bitmap of the image rectangle's size.
  StoreView pixels = StoreView::OfBlock(layers.Store(), layers.DisplayLayer()->Block(), layers.DisplayLayer()->PixelOffset(),
                                        uint64_t(target.Width()) * 4 * uint64_t(target.Height()));
  if (!pixels) {
    ShowInternalError(1013);
    return;
  }
  QImage picture(target.Width(), target.Height(), QImage::Format_RGB32);
  const uint64_t stride = uint64_t(target.Width()) * 4;
  for (int i = 0; i < target.Height(); ++i)
    std::memcpy(picture.scanLine(target.Height() - 1 - i), pixels.data() + stride * uint64_t(i), stride);
  painter.drawImage(QPoint(image.left, image.top), picture);
  complete_ = true;
}

// ---- input ---------------------------------------------------------------------

bool CLumaroView::TakesInput() const { return document_.active.load() == 1 && document_.HasImage() == 1; }

bool CLumaroView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    // Taken here because the base class would hand the wheel to the scroll bars.
    wheelEvent(static_cast<QWheelEvent*>(event));
    return true;
  }
  if (CaptureLost(event)) return true;
  return QAbstractScrollArea::viewportEvent(event);
}

bool CLumaroView::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && textInput_ && TakesInput()) {
    // Text editing takes every key itself; only copy, paste and cut keep
    // their commands.
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool control = key->modifiers() & Qt::ControlModifier;
    const bool clipboardKey = key->key() == Qt::Key_C || key->key() == Qt::Key_V || key->key() == Qt::Key_X;
    if (!(control && clipboardKey)) {
      // Accepting the override makes Qt deliver the key as an ordinary key press in place of
      // starting a menu command.
      event->accept();
      return true;
    }
  }
  // Events of the viewport go through viewportEvent and those of the view itself come here, so
  // both ask CaptureLost.
  if (CaptureLost(event)) return true;
  return QAbstractScrollArea::event(event);
}

// The mouse grab that a tool took has ended.
bool CLumaroView::CaptureLost(QEvent* event) {
  if (event->type() != QEvent::UngrabMouse) return false;
  if (TakesInput()) workspace_.toolHost.OnToolCaptureLost();
  // If another widget has the grab by now, the frame's dragging state is left to it.
  if (!QWidget::mouseGrabber()) workspace_.SetFrameDragging(false);
  return true;
}

// Layers dragged between documents come from inside the program; dropped
// files go on to the main frame, which opens them.
bool CLumaroView::TakesDrag(const QDropEvent* event) const {
  // Qt gives a null source for a drag that began in another program.
  return TakesInput() && event->source() != nullptr && !event->mimeData()->hasUrls();
}

void CLumaroView::dragEnterEvent(QDragEnterEvent* event) {
  if (!TakesDrag(event)) return event->ignore();
  workspace_.toolHost.OnToolDragEnter(InputOf(event));
  event->acceptProposedAction();
}

void CLumaroView::dragMoveEvent(QDragMoveEvent* event) {
  if (!TakesDrag(event)) return event->ignore();
  workspace_.toolHost.OnToolDragOver(InputOf(event));
  event->acceptProposedAction();
}

void CLumaroView::dragLeaveEvent(QDragLeaveEvent* event) {
  // A leave event carries neither position nor data, so TakesDrag cannot be asked and the tool
  // gets point (0, 0) without flags.
  if (TakesInput()) workspace_.toolHost.OnToolDragLeave(InputAt(QPoint(), 0));
  event->accept();
}

void CLumaroView::dropEvent(QDropEvent* event) {
  if (!TakesDrag(event)) return event->ignore();
  workspace_.toolHost.OnToolDrop(InputOf(event));
  event->acceptProposedAction();
}

void CLumaroView::wheelEvent(QWheelEvent* event) {
  // The wheel zooms (with or without Alt); it never scrolls.
  event->accept();
  // The event is accepted already, so a wheel turn ignored here does not reach the parent widget
  // either.
  if (event->buttons() & (Qt::LeftButton | Qt::RightButton)) return;
  ToolHost& tools = workspace_.toolHost;
  if (tools.IsBusy() && DescribeTool(tools.CurrentTool()).Has(kNoWheelWhileBusy)) return;
  const QPoint angle = event->angleDelta();
  // On some platforms Qt reports the wheel as horizontal while Alt is held, so x is used when y is
  // 0.
  const int delta = angle.y() != 0 ? angle.y() : angle.x();
  if (delta == 0 || document_.HasImage() != 1) return;
  ZoomByWheel(delta);
}

void CLumaroView::mousePressEvent(QMouseEvent* event) {
  if (!TakesInput()) return QAbstractScrollArea::mousePressEvent(event);
  // Other buttons start no gesture, but the flags still tell the tool which of them are held.
  if (event->button() == Qt::LeftButton) workspace_.toolHost.OnToolMouseDown(InputOf(event));
}

void CLumaroView::mouseMoveEvent(QMouseEvent* event) {
  if (!TakesInput()) return QAbstractScrollArea::mouseMoveEvent(event);
  workspace_.toolHost.OnToolMouseMove(InputOf(event));
}

void CLumaroView::mouseReleaseEvent(QMouseEvent* event) {
  if (!TakesInput()) return QAbstractScrollArea::mouseReleaseEvent(event);
  // Qt has already taken the released button out of the event's buttons, so the flags no longer
  // show the left one.
  if (event->button() == Qt::LeftButton) workspace_.toolHost.OnToolMouseUp(InputOf(event));
}

void CLumaroView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!TakesInput()) return QAbstractScrollArea::mouseDoubleClickEvent(event);
  // Qt sends this in place of the second press, so the tool gets no mouse-down for it.
  if (event->button() == Qt::LeftButton) workspace_.toolHost.OnToolDoubleClick(InputOf(event));
}

void CLumaroView::keyPressEvent(QKeyEvent* event) {
  // Tracked before the input test, so the state is right if the view starts to take input while
  // the key is down.
  if (event->key() == Qt::Key_Space) spaceHeld_ = true;
  if (!TakesInput()) return QAbstractScrollArea::keyPressEvent(event);
  workspace_.toolHost.OnToolKeyDown(KeyInput(event->key(), event));
  // The key comes first, then the characters it produces: a typed "A" gives the key and then
  // character 65. Null characters are left out.
  for (const QChar character : event->text())
    if (character.unicode() != 0) workspace_.toolHost.OnToolChar(KeyInput(character.unicode(), event));
}

void CLumaroView::keyReleaseEvent(QKeyEvent* event) {
  // Some platforms send a release with each repeat of a held key; those must not end the held
  // state.
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) spaceHeld_ = false;
  if (!TakesInput()) return QAbstractScrollArea::keyReleaseEvent(event);
  workspace_.toolHost.OnToolKeyUp(KeyInput(event->key(), event));
}

void CLumaroView::contextMenuEvent(QContextMenuEvent* event) {
  ToolHost& tools = workspace_.toolHost;
  // While busy only some gestures have a menu (the crop frame, text, free transform).
  const int tool = tools.CurrentTool();
  const bool busy = tools.IsBusy() && !DescribeTool(tool).Has(kMenuWhileBusy);
  // With busy false here, either no gesture is running or the tool allows its menu during one.
  if (!TakesInput() || busy) return;
  // With a brush tool (and no Ctrl) the brush preset window takes the place of the menu.
  if (!tools.IsBusy() && IsBrushFamilyTool(tool) && !(event->modifiers() & Qt::ControlModifier) && !spaceHeld_) {
    // The result is not used: without a preset window in this main window the click shows nothing.
    ShowBrushPresetWindow(this, event->globalPos());
    return;
  }
  if (!menuBuilder_) return;
  QMenu menu(this);
  // The menu is filled anew for each click, and a builder that adds no entry suppresses it.
  menuBuilder_(menu);
  if (menu.isEmpty()) return;
  // Opens a little down and right of the pointer, which therefore starts outside the menu. exec
  // returns once the menu has closed, so the menu can live on the stack.
  menu.exec(event->globalPos() + QPoint(3, 3));
}

}  // namespace lumaro
