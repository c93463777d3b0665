/*
 * Supplies the shared frame, scrolling and row painting of the palette lists. Derived classes
 * provide the geometry and store the offset per document; this class maps scroll bar actions onto
 * that geometry and sets the bar from it. Refresh() brings the bar in line after the document or
 * its rows change, while OnAction() handles the user's scrolling.
 */
#include "ui/PaletteListView.h"

#include <QDockWidget>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

namespace lumaro {
namespace {

constexpr int kScrollBarWidth = 17;
constexpr int kTextPixels = 12;
const QColor kFrame(128, 128, 128);

// A pixel size keeps the text height independent of the screen's logical DPI, as the rows are laid
// out in pixels.
QFont PaletteFont(QFont font) {
  font.setPixelSize(kTextPixels);
  return font;
}

}  // namespace

const QColor PaletteListView::kHighlight(10, 36, 106);

// The body becomes a child of palette, but QDockWidget::setWidget() is not called here.
QWidget* SetUpPaletteWindow(QDockWidget& palette, const QString& objectName, int width, int height) {
  palette.setObjectName(objectName);
  palette.setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  palette.setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                      QDockWidget::DockWidgetFloatable);
  auto* body = new QWidget(&palette);
  body->setFixedSize(width, height);
  body->setFont(PaletteFont(body->font()));
  return body;
}

// Only a reference to bindings is kept, so they must outlive the view. The bar stays disabled
// until the first Refresh(), since the pure virtual ListGeometry() cannot be called from this
// constructor.
PaletteListView::PaletteListView(const PaletteBindings& bindings, int height, int scrollPage, QWidget* parent)
    : QWidget(parent), bindings_(bindings), scrollPage_(scrollPage) {
  setFixedSize(kWidth, height);
  setFont(PaletteFont(font()));
  // Qt does not erase the background first, so a derived paintEvent has to cover every pixel.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(false);
  scrollBar_ = new QScrollBar(Qt::Vertical, this);
  scrollBar_->setGeometry(kWidth - kScrollBarWidth, 0, kScrollBarWidth, height);
  scrollBar_->setSingleStep(kPaletteRowHeight);
  scrollBar_->setFocusPolicy(Qt::NoFocus);
  scrollBar_->setEnabled(false);
  connect(scrollBar_, &QAbstractSlider::actionTriggered, this, &PaletteListView::OnAction);
}

void PaletteListView::Refresh() {
  const PaletteListGeometry geometry = ListGeometry();
  if (ImageDocument* document = bindings_.document()) KeepOffset(*document, geometry.Offset());
  const QSignalBlocker quiet(scrollBar_);
  scrollBar_->setRange(0, geometry.MaxOffset());
  scrollBar_->setPageStep(scrollPage_);
  scrollBar_->setValue(geometry.Offset());
  scrollBar_->setEnabled(geometry.Scrolls());
  update();
}

void PaletteListView::OnAction(int action) {
  ListScroll step = ListScroll::Thumb;
  // Already moved by the action, while the bar's value is not yet updated. A drag falls to the
  // default case and uses this position.
  int thumb = scrollBar_->sliderPosition();
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: step = ListScroll::LineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: step = ListScroll::LineDown; break;
    case QAbstractSlider::SliderPageStepSub: step = ListScroll::PageUp; break;
    case QAbstractSlider::SliderPageStepAdd: step = ListScroll::PageDown; break;
    case QAbstractSlider::SliderToMinimum: thumb = scrollBar_->minimum(); break;
    case QAbstractSlider::SliderToMaximum: thumb = scrollBar_->maximum(); break;
    default: break;
  }
  // The bar has moved by its own steps already; the palette's steps decide.
  const PaletteListGeometry geometry = ListGeometry();
  ImageDocument* document = bindings_.document();
  int offset = geometry.Offset();
  if (document && !ScrollHeldBack()) {
    offset = geometry.Scrolled(step, thumb);
    KeepOffset(*document, offset);
  }
  // Replaces the bar's own step before it becomes the value. Without a document, or while
  // scrolling is held back, this puts the thumb back where it was.
  scrollBar_->setSliderPosition(offset);
  update();
}

void PaletteListView::PaintBox(QPainter& painter, const QRect& box, bool highlighted) {
  // The frame lies on the box's edges, so neighbouring boxes share one line;
  // filled rectangles on whole pixels stay sharp at every device pixel ratio.
  const int left = box.x(), top = box.y(), right = box.x() + box.width();
  // The last line of the list holds the bottom edge of the lowest row.
  const int bottom = std::min(box.y() + box.height(), painter.window().bottom());
  // The fill stays inside the frame: a box at 0,0 of 20 by 10 fills x 1 to 19 and y 1 to 9, with
  // frame lines at x 0 and 20, y 0 and 10.
  if (highlighted) painter.fillRect(QRect(left + 1, top + 1, box.width() - 1, bottom - top - 1), kHighlight);
  painter.fillRect(QRect(left, top, box.width() + 1, 1), kFrame);
  painter.fillRect(QRect(left, bottom, box.width() + 1, 1), kFrame);
  painter.fillRect(QRect(left, top, 1, bottom - top + 1), kFrame);
  painter.fillRect(QRect(right, top, 1, bottom - top + 1), kFrame);
}

void PaletteListView::PaintText(QPainter& painter, QPoint at, const QString& text, bool highlighted) {
  painter.setPen(highlighted ? QColor(Qt::white) : QColor(Qt::black));
  const QFontMetrics metrics(painter.font());
  // drawText() takes the baseline, so the ascent turns the top-left corner into it.
  painter.drawText(at + QPoint(0, metrics.ascent()), text);
}

}  // namespace lumaro
