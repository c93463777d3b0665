/*
 * Keeps a slider and an edit box in step and gives dialogs their fixed layout, buttons and
 * remembered corner. Typed text, arrow keys and the wheel are turned into a slider position; the
 * slider's change signal then updates the box and announces the value. A dialog adds its controls
 * first and is then run: Run places the window and blocks, and done stores the corner on the way
 * out.
 */
#include "ui/AdjustmentDialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <algorithm>

#include "ui/KeyForwardEdit.h"
#include "workspace/DialogPositions.h"

namespace lumaro {
namespace {

constexpr int kButtonWidth = 70;
constexpr int kButtonHeight = 26;

}  // namespace

ToneField::ToneField(QSlider* slider, KeyForwardEdit* box, int offset, QObject* parent)
    : QObject(parent), slider_(slider), box_(box), offset_(offset) {
  // Shows the slider's present value, so the slider must have its range and position before the
  // pair is made.
  box_->setText(QString::number(Value()));
  connect(slider_, &QSlider::valueChanged, this, &ToneField::SliderChanged);
  // textEdited comes from the user's editing and not from setText, so the text written by
  // SliderChanged does not return to Typed.
  connect(box_, &QLineEdit::textEdited, this, &ToneField::Typed);
  connect(box_, &KeyForwardEdit::KeyPassed, this, [this](int key, int) {
    if (key == Qt::Key_Up) Step(1);
    if (key == Qt::Key_Down) Step(-1);
  });
  connect(box_, &KeyForwardEdit::WheelPassed, this, [this](int delta, int) { Step(delta < 0 ? 1 : -1); });
}

// With an offset of 100 a slider of 0..200 stands for -100..100: position 130 gives 30.
int ToneField::Value() const { return slider_->value() - offset_; }

void ToneField::SliderChanged(int position) {
  // While the user types, the box is left alone; rewriting and selecting it would make the next
  // key replace what was just typed.
  if (!typing_) {
    box_->setText(QString::number(position - offset_));
    box_->selectAll();
  }
  emit Changed(position - offset_);
}

void ToneField::Typed(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  const int position = value + offset_;
  // Unfinished text such as "-" or an empty box is not a number and leaves the slider where it
  // was.
  if (!ok || position < slider_->minimum() || position > slider_->maximum()) return;
  typing_ = true;
  // setValue sends no signal when the position stays the same, as when "5" becomes "05", so the
  // value is announced directly.
  if (slider_->value() == position) emit Changed(value);
  else slider_->setValue(position);
  typing_ = false;
}

void ToneField::Step(int by) {
  const int position = std::clamp(slider_->value() + by, slider_->minimum(), slider_->maximum());
  // At either end of the range the clamped position equals the old one and nothing is announced.
  if (position == slider_->value()) return;
  slider_->setValue(position);
}

AdjustmentDialog::AdjustmentDialog(int dialogId, const QString& caption, QSize clientSize, DialogPositions& positions,
                                   QWidget* parent)
    : QDialog(parent), dialogId_(dialogId), positions_(positions) {
  setObjectName(QString::number(dialogId));
  setWindowTitle(caption);
  setFixedSize(clientSize);
  // For a width of 300 the buttons start at 300 - 70 - 12 = 218; the second one sits at 12 + 26 +
  // 6 = 44.
  const int left = clientSize.width() - kButtonWidth - 12;
  auto* ok = new QPushButton(QStringLiteral("好"), this);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setGeometry(left, 12, kButtonWidth, kButtonHeight);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("cancel"));
  cancel->setGeometry(left, 12 + kButtonHeight + 6, kButtonWidth, kButtonHeight);
  ok->setDefault(true);
  // Without this the cancel button would become the default button for Enter when it has the
  // focus.
  cancel->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool AdjustmentDialog::Run() {
  const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  const QSize screenSize = screen ? screen->geometry().size() : QSize(1024, 768);
  // Before the first show the frame may not be known yet, so the size is at least that of the
  // dialog itself.
  const QSize frame = frameGeometry().size().expandedTo(size());
  const DialogCorner corner =
      positions_.Place(dialogId_, frame.width(), frame.height(), screenSize.width(), screenSize.height());
  move(corner.x, corner.y);
  return exec() == QDialog::Accepted;
}

void AdjustmentDialog::done(int result) {
  // accept and reject both end here; the position is read before the base class hides the dialog.
  positions_.Remember(dialogId_, {pos().x(), pos().y()});
  QDialog::done(result);
}

QLabel* AdjustmentDialog::AddLabel(const QString& text, QRect place) {
  auto* label = new QLabel(text, this);
  label->setGeometry(place);
  return label;
}

QSlider* AdjustmentDialog::AddTickedSlider(int id, QRect place, int minimum, int maximum, int initial, int tick) {
  auto* slider = new QSlider(Qt::Horizontal, this);
  slider->setObjectName(QString::number(id));
  // The range comes before the value: a new slider runs from 0 to 99 and would cut an initial 150
  // to 99.
  slider->setRange(minimum, maximum);
  slider->setValue(initial);
  slider->setTickInterval(tick);
  slider->setTickPosition(QSlider::TicksBelow);
  slider->setGeometry(place);
  return slider;
}

KeyForwardEdit* AdjustmentDialog::AddReadOnlyBox(int id, const QString& text, QRect place) {
  auto* box = new KeyForwardEdit(id, this);
  box->setObjectName(QString::number(id));
  box->setReadOnly(true);
  box->setText(text);
  box->setGeometry(place);
  TakeDialogKeys(box);
  return box;
}

void AdjustmentDialog::TakeDialogKeys(KeyForwardEdit* box) {
  // Enter and Esc in a box are the dialog's OK and Cancel.
  connect(box, &KeyForwardEdit::KeyPassed, this, [this](int key, int) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) accept();
    if (key == Qt::Key_Escape) reject();
  });
}

ToneField* AdjustmentDialog::AddField(int sliderId, QRect sliderPlace, int editId, QRect editPlace, int minimum,
                                      int maximum, int initial, int tick, int offset) {
  QSlider* slider = AddTickedSlider(sliderId, sliderPlace, minimum, maximum, initial, tick);
  auto* box = new KeyForwardEdit(editId, this);
  box->setObjectName(QString::number(editId));
  box->setGeometry(editPlace);
  TakeDialogKeys(box);
  // The dialog is the parent and so deletes the pair.
  return new ToneField(slider, box, offset, this);
}

}  // namespace lumaro
