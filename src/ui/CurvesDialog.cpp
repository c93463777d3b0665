/*
 * Edits a tone curve and hands its lookup table to a preview callback. One editor signal asks for
 * a preview directly, while the move signal only restarts a clock that the timer polls, so a drag
 * is shown once it pauses. Both ways end in Preview, which clears the curve's changed mark and
 * records that a preview was made.
 */
#include "ui/CurvesDialog.h"

#include <QComboBox>
#include <QPainter>
#include <QRadioButton>
#include <QTimerEvent>

#include "ui/KeyForwardEdit.h"
#include "ui/ToneCurveControl.h"

namespace lumaro {

CurvesDialog::CurvesDialog(std::function<void(const ToneTable&)> preview, DialogPositions& positions, QWidget* parent)
    : AdjustmentDialog(kDialogId, QStringLiteral("曲线"), QSize(360, 290), positions, parent),
      preview_(std::move(preview)) {
  AddLabel(QStringLiteral("通道:"), QRect(40, 10, 40, 20));
  auto* channel = new QComboBox(this);
  channel->addItems({QStringLiteral("RGB"), QStringLiteral("红"), QStringLiteral("绿"), QStringLiteral("蓝")});
  channel->setGeometry(85, 8, 80, 22);
  channel->setEnabled(false);
  editor_ = new ToneCurveControl(this);
  editor_->setObjectName(QStringLiteral("toneCurve"));
  editor_->move(40, 40);
  AddLabel(QStringLiteral("输入:"), QRect(40, 252, 35, 20));
  input_ = AddReadOnlyBox(1005, QStringLiteral("255"), QRect(75, 252, 40, 20));
  AddLabel(QStringLiteral("输出:"), QRect(130, 252, 35, 20));
  output_ = AddReadOnlyBox(1006, QStringLiteral("255"), QRect(165, 252, 40, 20));
  auto* bezier = new QRadioButton(QStringLiteral("曲线"), this);
  bezier->setGeometry(270, 120, 80, 20);
  bezier->setChecked(true);
  bezier->setEnabled(false);
  auto* free = new QRadioButton(QStringLiteral("FreeLine"), this);
  free->setGeometry(270, 145, 80, 20);
  free->setEnabled(false);

  connect(editor_, &ToneCurveControl::PreviewDue, this, &CurvesDialog::Preview);
  connect(editor_, &ToneCurveControl::Moved, this, [this] { sinceChange_.start(); });
  connect(editor_, &ToneCurveControl::CursorValues, this, [this](int in, int out) {
    // A value outside 0 to 255 empties its box, so -1 shows nothing.
    const auto text = [](int v) { return v >= 0 && v <= 255 ? QString::number(v) : QString(); };
    input_->setText(text(in));
    output_->setText(text(out));
  });
  editor_->setFocus();
  timer_ = startTimer(100);
}

ToneTable CurvesDialog::Table() const {
  ToneTable table{};
  const auto lut = editor_->Curve().Lut();
  // The copy checks no bounds, so ToneTable needs at least as many entries as Lut() returns.
  std::copy(lut.begin(), lut.end(), table.begin());
  return table;
}

void CurvesDialog::Preview() {
  if (preview_) preview_(Table());
  editor_->Curve().ClearChanged();
  previewed_ = true;
}

void CurvesDialog::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_) return;
  // The clock is invalid until the first move, and its elapsed time means nothing before that.
  // With a tick every 100 ms, the preview comes roughly 100 to 200 ms after the last move.
  if (editor_->Curve().Changed() && sinceChange_.isValid() && sinceChange_.elapsed() > 100) Preview();
}

void CurvesDialog::done(int result) {
  killTimer(timer_);
  // OK brings the preview up to date once more before the table is committed.
  if (result == QDialog::Accepted && previewed_) Preview();
  AdjustmentDialog::done(result);
}

void CurvesDialog::paintEvent(QPaintEvent* event) {
  AdjustmentDialog::paintEvent(event);
  QPainter painter(this);
  // The 180 steps span grey 0 to 255, as 179 * 255 / 179 is 255. The upright bar goes from black
  // at y 221 up to white at y 42, the level one from black at x 41 to white at x 220.
  for (int a = 0; a < 180; ++a) {
    painter.setPen(QColor::fromRgb(a * 255 / 179, a * 255 / 179, a * 255 / 179));
    painter.drawLine(25, 221 - a, 35, 221 - a);
    painter.drawLine(a + 41, 230, a + 41, 240);
  }
  painter.setPen(Qt::black);
  painter.drawRect(24, 41, 12, 181);
  painter.drawRect(40, 229, 181, 12);
}

}  // namespace lumaro
