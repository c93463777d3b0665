#include "ui/PaletteListView.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

namespace lumaro {
namespace {

constexpr int kScrollBarWidth = 17;
const QColor kFrame(128, 128, 128);

}  // namespace

const QColor PaletteListView::kHighlight(10, 36, 106);

PaletteListView::PaletteListView(int height, QWidget* parent) : QWidget(parent) {
  setFixedSize(kWidth, height);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(false);
  scrollBar_ = new QScrollBar(Qt::Vertical, this);
  scrollBar_->setGeometry(kWidth - kScrollBarWidth, 0, kScrollBarWidth, height);
  scrollBar_->setSingleStep(kPaletteRowHeight);
  scrollBar_->setFocusPolicy(Qt::NoFocus);
  scrollBar_->setEnabled(false);
  connect(scrollBar_, &QAbstractSlider::actionTriggered, this, &PaletteListView::OnAction);
}

void PaletteListView::ShowScroll(bool enabled, int maxOffset, int page, int offset) {
  const QSignalBlocker quiet(scrollBar_);
  scrollBar_->setRange(0, enabled ? maxOffset : 0);
  scrollBar_->setPageStep(page);
  scrollBar_->setValue(enabled ? offset : 0);
  scrollBar_->setEnabled(enabled);
}

void PaletteListView::OnAction(int action) {
  ListScroll step = ListScroll::Thumb;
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
  scrollBar_->setSliderPosition(Scroll(step, thumb));
  update();
}

void PaletteListView::PaintBox(QPainter& painter, const QRect& box, bool highlighted) {
  // The frame lies on the box's edges, so neighbouring boxes share one line;
  // filled rectangles on whole pixels stay sharp at every device pixel ratio.
  const int left = box.x(), top = box.y(), right = box.x() + box.width();
  // The last line of the list holds the bottom edge of the lowest row.
  const int bottom = std::min(box.y() + box.height(), painter.window().bottom());
  if (highlighted) painter.fillRect(QRect(left + 1, top + 1, box.width() - 1, bottom - top - 1), kHighlight);
  painter.fillRect(QRect(left, top, box.width() + 1, 1), kFrame);
  painter.fillRect(QRect(left, bottom, box.width() + 1, 1), kFrame);
  painter.fillRect(QRect(left, top, 1, bottom - top + 1), kFrame);
  painter.fillRect(QRect(right, top, 1, bottom - top + 1), kFrame);
}

void PaletteListView::PaintText(QPainter& painter, QPoint at, const QString& text, bool highlighted) {
  painter.setPen(highlighted ? QColor(Qt::white) : QColor(Qt::black));
  const QFontMetrics metrics(painter.font());
  painter.drawText(at + QPoint(0, metrics.ascent()), text);
}

}  // namespace lumaro
