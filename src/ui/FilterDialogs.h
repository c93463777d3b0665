#pragma once
// The filter dialogs: 149 "模糊", 150 "锐化", 151 "添加杂色" and 152
// "马塞克". Their values show in read-only boxes beside the sliders. The
// first three preview on a 100 ms timer (a slider move stamps the time; the
// preview comes once 100 ms have passed, and once when the dialog opens);
// mosaic previews at every move.
#include <QElapsedTimer>
#include <functional>

#include "ui/AdjustmentDialog.h"

class QCheckBox;

namespace lumaro {

class FilterDialog : public AdjustmentDialog {
  Q_OBJECT

 public:
  FilterDialog(int dialogId, const QString& caption, QSize size, bool timed, DialogPositions& positions,
               QWidget* parent);
  // What shows the preview with the dialog's current values.
  void SetPreview(std::function<void()> preview) { preview_ = std::move(preview); }

 protected:
  // A slider of positions minimum..maximum whose value the read-only box
  // shows as text(position).
  QSlider* AddSlider(int sliderId, QRect place, int minimum, int maximum, int initial, int tick, int boxId,
                     QRect boxPlace, std::function<QString(int)> text);
  // A change: previewed at once without a timer, else when the timer says.
  void Changed();
  void ShowNow();
  void done(int result) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  std::function<void()> preview_;
  bool timed_;
  bool pending_ = true;
  int timer_ = 0;
  QElapsedTimer sinceChange_;
};

class BlurDialog : public FilterDialog {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 149;
  BlurDialog(DialogPositions& positions, QWidget* parent);
  int Position() const;
  // The box's text for a slider position: tenths up to 10, then the radius.
  static QString PositionText(int position);

 private:
  QSlider* position_;
};

class SharpenDialog : public FilterDialog {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 150;
  SharpenDialog(DialogPositions& positions, QWidget* parent);
  int Amount() const;
  int Radius() const;

 private:
  QSlider* amount_;
  QSlider* radius_;
};

class AddNoiseDialog : public FilterDialog {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 151;
  AddNoiseDialog(DialogPositions& positions, QWidget* parent);
  int Amount() const;
  bool Monochrome() const;

 private:
  QSlider* amount_;
  QCheckBox* monochrome_;
};

class MosaicDialog : public FilterDialog {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 152;
  MosaicDialog(DialogPositions& positions, QWidget* parent);
  int Cell() const;

 private:
  QSlider* cell_;
};

}  // namespace lumaro
