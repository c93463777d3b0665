/*
 * Draws a document's history as a scrolled list, turns clicks on it into jumps between states, and
 * has a button that deletes the current one. The list keeps no copy of the history: painting and
 * clicking ask the bindings for the document again, and the scroll offset lives in that document's
 * history. Changes go through ClickHistoryList and DeleteHistoryState, and the changed callback
 * runs only when these return true.
 */
#include "ui/HistoryPalette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "document/ImageDocument.h"

namespace lumaro {
namespace {

constexpr int kListTop = 5;

}  // namespace

// ---- HistoryListView ----------------------------------------------------------------

HistoryListView::HistoryListView(const PaletteBindings& bindings, QWidget* parent)
    : PaletteListView(bindings, HistoryListGeometry::kHeight, HistoryListGeometry::kScrollPage, parent) {
  setObjectName(QStringLiteral("historyList"));
}

HistoryListGeometry HistoryListView::Geometry() const {
  ImageDocument* document = bindings_.document();
  if (!document) return HistoryListGeometry(0, 0);
  return HistoryListGeometry(document->GetHistory().GetStateCount(), document->GetHistory().scrollOffset);
}

void HistoryListView::KeepOffset(ImageDocument& document, int offset) { document.GetHistory().scrollOffset = offset; }

void HistoryListView::paintEvent(QPaintEvent* event) {
  (void)event;
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Base));
  ImageDocument* document = bindings_.document();
  if (!document) return;
  for (const HistoryRow& row : HistoryRows(document->GetHistory())) {
    // Skips rows wholly outside the view. A row cut by the upper edge has a negative top but is
    // still drawn, as its lower part shows.
    if (row.top >= HistoryListGeometry::kHeight || row.top + kPaletteRowHeight <= 0) continue;
    PaintBox(painter, QRect(0, row.top, HistoryListGeometry::kRowRight, kPaletteRowHeight), row.shown);
    PaintText(painter, QPoint(5, row.top + 5), row.text, row.shown);
  }
}

void HistoryListView::mousePressEvent(QMouseEvent* event) {
  ImageDocument* document = bindings_.document();
  if (!document || event->button() != Qt::LeftButton) return;
  // Both the busy state and the y go to the rule function, which decides whether anything happens.
  // The changed callback is optional, so it is tested before the call.
  if (ClickHistoryList(document->GetHistory(), int(event->position().y()), bindings_.busy()) && bindings_.changed)
    bindings_.changed();
}

// ---- HistoryPalette ------------------------------------------------------------------

HistoryPalette::HistoryPalette(PaletteBindings bindings, QWidget* parent)
    : QDockWidget(QStringLiteral("历史记录  F6"), parent), bindings_(std::move(bindings)) {
  QWidget* body = SetUpPaletteWindow(*this, QStringLiteral("historyPalette"), kWidth, kHeight);

  list_ = new HistoryListView(bindings_, body);
  list_->move(0, kListTop);
  auto* button = new QPushButton(QStringLiteral("删除"), body);
  button->setProperty("controlId", kDeleteCommand);
  button->setToolTip(QStringLiteral("删除当前状态"));
  button->setGeometry(143, 106, 42, 22);
  // The button takes no keyboard focus when clicked; the handler gives it to the view itself,
  // after a deletion only.
  button->setFocusPolicy(Qt::NoFocus);
  connect(button, &QAbstractButton::clicked, this, [this] {
    ImageDocument* document = bindings_.document();
    if (!document || !DeleteHistoryState(document->GetHistory(), bindings_.busy())) return;
    if (bindings_.changed) bindings_.changed();
    if (bindings_.focusView) bindings_.focusView();
  });
  delete_ = button;
  setWidget(body);
  Refresh();
}

void HistoryPalette::Refresh() { list_->Refresh(); }

}  // namespace lumaro
