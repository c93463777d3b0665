#pragma once
// What every adjustment and filter dialog shares: it opens where its type
// was last closed (DialogPositions), remembers its corner on OK and Cancel,
// has "好" and "取消" on the right, and binds each numeric parameter's slider
// to its key-forwarding edit box (ToneField).
#include <QDialog>
#include <QString>

class QLabel;
class QSlider;

namespace lumaro {

class DialogPositions;
class KeyForwardEdit;

// A slider and its edit box showing value = slider position - offset. Moving
// the slider rewrites the box (text selected); a value typed within the range
// moves the slider, one outside it is ignored; Up and Down forwarded by the
// box, and the wheel over it (towards the user: +1), step the value by one
// within the range. Every change through the pair is announced with Changed.
class ToneField : public QObject {
  Q_OBJECT

 public:
  ToneField(QSlider* slider, KeyForwardEdit* box, int offset, QObject* parent);

  int Value() const;
  QSlider* Slider() const { return slider_; }
  KeyForwardEdit* Box() const { return box_; }

 signals:
  void Changed(int value);

 private:
  void SliderChanged(int position);
  void Typed(const QString& text);
  void Step(int by);

  QSlider* slider_;
  KeyForwardEdit* box_;
  int offset_;
  bool typing_ = false;
};

class AdjustmentDialog : public QDialog {
  Q_OBJECT

 public:
  // clientSize: the dialog's fixed size; the buttons take its right edge.
  AdjustmentDialog(int dialogId, const QString& caption, QSize clientSize, DialogPositions& positions,
                   QWidget* parent);

  // Opens the dialog at its place and runs it modally; true for OK.
  bool Run();

 protected:
  // Remembers the dialog's corner, then closes it.
  void done(int result) override;

  QLabel* AddLabel(const QString& text, QRect place);
  // A horizontal slider of positions minimum..maximum with ticks every tick
  // positions below it.
  QSlider* AddTickedSlider(int id, QRect place, int minimum, int maximum, int initial, int tick);
  // A read-only box.
  KeyForwardEdit* AddReadOnlyBox(int id, const QString& text, QRect place);
  // A horizontal slider of positions minimum..maximum with ticks, and its edit
  // box showing position - offset.
  ToneField* AddField(int sliderId, QRect sliderPlace, int editId, QRect editPlace, int minimum, int maximum,
                      int initial, int tick, int offset);

 private:
  void TakeDialogKeys(KeyForwardEdit* box);

  int dialogId_;
  DialogPositions& positions_;
};

}  // namespace lumaro
