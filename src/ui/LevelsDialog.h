#pragma once
// Dialog 138 "色阶": the histogram of the layer over the input bar, the input
// and output bars with their read-only boxes. Every thumb move shows the
// preview; OK applies when a thumb was moved since the dialog opened.
#include <functional>

#include "adjust/ImageProcessor.h"
#include "ui/AdjustmentDialog.h"

class QLineEdit;

namespace lumaro {

class LevelSlider;

class LevelsDialog : public AdjustmentDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 138;

  LevelsDialog(const Histogram& histSum, int mean, std::function<void(const LevelsSettings&)> preview,
               DialogPositions& positions, QWidget* parent);

  LevelsSettings Settings() const;
  // A thumb was moved since the dialog opened (even if moved back).
  bool Changed() const { return changed_; }
  LevelSlider* InputBar() const { return input_; }
  LevelSlider* OutputBar() const { return output_; }

 private:
  void ShowValues();

  std::function<void(const LevelsSettings&)> preview_;
  LevelSlider* input_;
  LevelSlider* output_;
  QLineEdit* boxes_[5];
  bool changed_ = false;
};

}  // namespace lumaro
