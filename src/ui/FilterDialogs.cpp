/*
 * Provides a base for filter dialogs with sliders, and the blur, sharpen, noise and mosaic dialogs
 * built on it. A slider move updates its text box and calls Changed, which either previews at once
 * or, in a timed dialog, marks the change as pending until the timer finds the slider at rest. The
 * derived dialogs add their controls and return the raw control values.
 */
#include "ui/FilterDialogs.h"

#include <QCheckBox>
#include <QSlider>
#include <QTimerEvent>

#include "ui/KeyForwardEdit.h"

namespace lumaro {

FilterDialog::FilterDialog(int dialogId, const QString& caption, QSize size, bool timed, DialogPositions& positions,
                           QWidget* parent)
    : AdjustmentDialog(dialogId, caption, size, positions, parent), timed_(timed) {
  if (timed_) {
    // The dialog opens with a change pending.
    sinceChange_.start();
    timer_ = startTimer(100);
  }
}

QSlider* FilterDialog::AddSlider(int sliderId, QRect place, int minimum, int maximum, int initial, int tick, int boxId,
                                 QRect boxPlace, std::function<QString(int)> text) {
  QSlider* slider = AddTickedSlider(sliderId, place, minimum, maximum, initial, tick);
  KeyForwardEdit* box = AddReadOnlyBox(boxId, text(initial), boxPlace);
  // Connected after the slider is created, so creating it does not call Changed; the box therefore
  // gets its first text separately above.
  connect(slider, &QSlider::valueChanged, this, [this, box, text](int position) {
    box->setText(text(position));
    Changed();
  });
  return slider;
}

void FilterDialog::Changed() {
  if (!timed_) {
    ShowNow();
    return;
  }
  // Each change restarts the wait, so a quick run of slider steps ends in one preview of the last
  // position.
  sinceChange_.start();
  pending_ = true;
}

void FilterDialog::ShowNow() {
  // Cleared before the callback runs, so a change made during the preview stays pending for a
  // later tick.
  pending_ = false;
  if (preview_) preview_();
}

void FilterDialog::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_ || !pending_ || sinceChange_.elapsed() <= 100) return;
  ShowNow();
}

void FilterDialog::done(int result) {
  // An untimed dialog has no timer to kill, and zeroing the id keeps a second call from killing it
  // twice. A change still pending is not previewed here, but the slider keeps its value for the
  // caller.
  if (timer_) killTimer(timer_);
  timer_ = 0;
  AdjustmentDialog::done(result);
}

BlurDialog::BlurDialog(DialogPositions& positions, QWidget* parent)
    : FilterDialog(kDialogId, QStringLiteral("模糊"), QSize(360, 90), true, positions, parent) {
  AddLabel(QStringLiteral("模糊:"), QRect(15, 12, 60, 20));
  position_ = AddSlider(1037, QRect(15, 40, 240, 26), 1, 110, 1, 5, 1036, QRect(205, 12, 50, 20), PositionText);
  position_->setFocus();
}

QString BlurDialog::PositionText(int position) {
  // Positions 1 to 10 read as tenths and later ones as whole numbers: 5 shows 0.5, 10 shows 1.0,
  // 11 shows 1 and 110 shows 100.
  return position <= 10 ? QString::asprintf("%0.1f", position * 0.1) : QString::asprintf("%d", position - 10);
}

// Returns the slider position, not the number shown: when the box reads 5, this is 15.
int BlurDialog::Position() const { return position_->value(); }

SharpenDialog::SharpenDialog(DialogPositions& positions, QWidget* parent)
    : FilterDialog(kDialogId, QStringLiteral("锐化"), QSize(360, 150), true, positions, parent) {
  const auto number = [](int value) { return QString::number(value); };
  AddLabel(QStringLiteral("数量:"), QRect(15, 12, 60, 20));
  amount_ = AddSlider(1040, QRect(15, 40, 240, 26), 1, 100, 50, 10, 1038, QRect(205, 12, 50, 20), number);
  AddLabel(QStringLiteral("半径:"), QRect(15, 76, 60, 20));
  // Both sliders share one pending mark and one clock, so moving either postpones the preview for
  // both.
  radius_ = AddSlider(1041, QRect(15, 104, 240, 26), 1, 100, 1, 10, 1039, QRect(205, 76, 50, 20), number);
  amount_->setFocus();
}

int SharpenDialog::Amount() const { return amount_->value(); }
int SharpenDialog::Radius() const { return radius_->value(); }

AddNoiseDialog::AddNoiseDialog(DialogPositions& positions, QWidget* parent)
    : FilterDialog(kDialogId, QStringLiteral("添加杂色"), QSize(360, 120), true, positions, parent) {
  AddLabel(QStringLiteral("数量:"), QRect(15, 12, 60, 20));
  amount_ = AddSlider(1042, QRect(15, 40, 240, 26), 0, 100, 0, 5, 1044, QRect(205, 12, 50, 20),
                      [](int value) { return QString::number(value); });
  monochrome_ = new QCheckBox(QStringLiteral("单色"), this);
  monochrome_->setObjectName(QStringLiteral("1043"));
  monochrome_->setGeometry(15, 80, 100, 20);
  // The noise is drawn anew at once for the other mode.
  connect(monochrome_, &QCheckBox::toggled, this, [this] { ShowNow(); });
  amount_->setFocus();
}

int AddNoiseDialog::Amount() const { return amount_->value(); }
bool AddNoiseDialog::Monochrome() const { return monochrome_->isChecked(); }

MosaicDialog::MosaicDialog(DialogPositions& positions, QWidget* parent)
    : FilterDialog(kDialogId, QStringLiteral("马塞克"), QSize(360, 90), false, positions, parent) {
  AddLabel(QStringLiteral("单元格大小:"), QRect(15, 12, 90, 20));
  cell_ = AddSlider(1046, QRect(15, 40, 240, 26), 2, 200, 2, 5, 1045, QRect(205, 12, 50, 20),
                    [](int value) { return QString::number(value); });
  cell_->setFocus();
}

int MosaicDialog::Cell() const { return cell_->value(); }

}  // namespace lumaro
