#pragma once
// Dialog 139 "曲线": the tone curve editor with its grey bars, the channel
// list, the input and output boxes under the pointer, and the two mode
// buttons. The preview follows an insertion, a release or a deletion at
// once and other changes on a 100 ms timer. OK applies when the curve was
// previewed at least once.
#include <QElapsedTimer>
#include <functional>

#include "adjust/ImageProcessor.h"
#include "ui/AdjustmentDialog.h"

class QLineEdit;

namespace lumaro {

class ToneCurveControl;

class CurvesDialog : public AdjustmentDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 139;

  CurvesDialog(std::function<void(const ToneTable&)> preview, DialogPositions& positions, QWidget* parent);

  ToneTable Table() const;
  bool Previewed() const { return previewed_; }
  ToneCurveControl* Editor() const { return editor_; }

 protected:
  void done(int result) override;
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void Preview();

  std::function<void(const ToneTable&)> preview_;
  ToneCurveControl* editor_;
  QLineEdit* input_;
  QLineEdit* output_;
  QElapsedTimer sinceChange_;
  int timer_ = 0;
  bool previewed_ = false;
};

}  // namespace lumaro
