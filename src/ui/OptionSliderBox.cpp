/*
 * Keeps a number box and a slider in agreement, with the slider as the only store of the value.
 * Code paths that set the slider themselves block its signals, so SliderMoved() runs only for
 * moves made on the slider itself and a change is announced once.
 */
#include "ui/OptionSliderBox.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

#include "ui/KeyForwardEdit.h"

namespace lumaro {

OptionSliderBox::OptionSliderBox(OptionBox kind, Place place, QLineEdit* box, QSlider* slider, QObject* parent)
    : QObject(parent), kind_(kind), place_(place), box_(box), slider_(slider) {
  const OptionRange range = RangeOf(kind);
  slider_->setRange(range.minimum, range.maximum);
  slider_->setPageStep(10);
  connect(slider_, &QSlider::valueChanged, this, &OptionSliderBox::SliderMoved);
  connect(box_, &QLineEdit::textEdited, this, &OptionSliderBox::Typed);
  // Text that was never accepted is replaced here by the slider's value.
  if (auto* edit = qobject_cast<OptionEdit*>(box_))
    connect(edit, &OptionEdit::FocusLost, this, [this] { box_->setText(BoxText(kind_, Value())); });
  if (auto* edit = qobject_cast<KeyForwardEdit*>(box_)) {
    connect(edit, &KeyForwardEdit::KeyPassed, this, [this](int key) {
      if (key == Qt::Key_Up || key == Qt::Key_Down) Step(StepByKey(kind_, Value(), key == Qt::Key_Up));
    });
    connect(edit, &KeyForwardEdit::WheelPassed, this, [this](int delta) {
      Step(StepByWheel(kind_, Value(), delta, place_ == Place::PresetWindow));
    });
  }
}

int OptionSliderBox::Value() const { return slider_->value(); }

void OptionSliderBox::SetSliderQuietly(int value) {
  const QSignalBlocker quiet(slider_);
  slider_->setValue(value);
}

void OptionSliderBox::Show(int value) {
  SetSliderQuietly(value);
  // Value() is read back because the slider clamps to its range, so the box shows what was really
  // stored.
  box_->setText(BoxText(kind_, Value()));
}

void OptionSliderBox::TakeMirrored(const QString& text, int value) {
  SetSliderQuietly(value);
  box_->setText(text);
  emit Changed(Value());
}

void OptionSliderBox::SliderMoved(int value) {
  // setText() does not emit textEdited, so this does not run Typed().
  box_->setText(BoxText(kind_, value));
  box_->selectAll();
  if (place_ == Place::PresetWindow) box_->setFocus(Qt::OtherFocusReason);
  emit Changed(value);
}

void OptionSliderBox::Typed(const QString& text) {
  if (!box_->isVisible()) return;
  const std::optional<int> value = ParseBoxValue(kind_, text);
  // Unparsable text leaves the slider alone and stays in the box, so a half-typed number is not
  // disturbed.
  if (!value || *value == Value()) return;
  SetSliderQuietly(*value);
  emit Changed(*value);
}

void OptionSliderBox::Step(int value) {
  SetSliderQuietly(value);
  box_->setText(BoxText(kind_, value));
  box_->selectAll();
  emit Changed(value);
}

}  // namespace lumaro
