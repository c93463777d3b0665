#pragma once
// A number box and its slider, kept in step by the rules of OptionBoxRules:
// a slider move writes the box; a number in range typed into the box moves
// the slider; the box is rewritten from the slider when it loses the focus;
// Up, Down and the wheel over a key-forwarding box step the value (the
// wheel's direction depends on whether the pair sits in the options bar or
// in the brush preset window). Every change made through the pair is
// announced with Changed; values set from outside are not.
#include <QObject>

#include "tools/OptionBoxRules.h"

class QLineEdit;
class QSlider;

namespace lumaro {

class OptionSliderBox : public QObject {
  Q_OBJECT

 public:
  enum class Place { OptionsBar, PresetWindow };

  OptionSliderBox(OptionBox kind, Place place, QLineEdit* box, QSlider* slider, QObject* parent = nullptr);

  OptionBox Kind() const { return kind_; }
  QLineEdit* Box() const { return box_; }
  QSlider* Slider() const { return slider_; }
  int Value() const;
  // Shows a value in the slider and the box, without announcing it.
  void Show(int value);
  // A value that the brush preset window set: the box takes the window's
  // text, the slider the value, and the change is announced.
  void TakeMirrored(const QString& text, int value);

 signals:
  void Changed(int value);

 private:
  void SliderMoved(int value);
  void Typed(const QString& text);
  void Step(int value);
  void SetSliderQuietly(int value);

  OptionBox kind_;
  Place place_;
  QLineEdit* box_;
  QSlider* slider_;
};

}  // namespace lumaro
