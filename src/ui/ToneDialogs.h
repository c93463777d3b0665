#pragma once
// The tone dialogs with sliders and edit boxes: 131 "亮度对比度", 144
// "颜色平衡", 143 "饱和度" and 226 "暗部高光:". Each change shows the preview
// through the function it was given; Applies() tells whether OK commits.
#include <QElapsedTimer>
#include <functional>

#include "adjust/ImageProcessor.h"
#include "ui/AdjustmentDialog.h"

namespace lumaro {

struct BrightnessContrast {
  int brightness = 0;
  int contrast = 0;
};

class BrightnessContrastDialog : public AdjustmentDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 131;
  BrightnessContrastDialog(std::function<void(const BrightnessContrast&)> preview, DialogPositions& positions,
                           QWidget* parent);
  BrightnessContrast Settings() const;
  bool Applies() const { return true; }

 private:
  ToneField* brightness_;
  ToneField* contrast_;
};

class ColorBalanceDialog : public AdjustmentDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 144;
  ColorBalanceDialog(std::function<void(const ColorBalanceSettings&)> preview, DialogPositions& positions,
                     QWidget* parent);
  ColorBalanceSettings Settings() const;
  // A slider is off centre.
  bool Applies() const;

 private:
  ToneField* fields_[3];
};

class SaturationDialog : public AdjustmentDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 143;
  SaturationDialog(std::function<void(int)> preview, DialogPositions& positions, QWidget* parent);
  int Value() const;
  // The slider is off centre.
  bool Applies() const { return Value() != 0; }

 private:
  ToneField* value_;
};

// The preview of shadows/highlights is costly: a change stamps the time and
// a 100 ms timer shows the preview with all three values once 100 ms have
// passed; a change of the shadows or highlights also shows it at once with
// the range of the last preview. The first preview comes 100 ms after opening.
class ShadowsHighlightsDialog : public AdjustmentDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 226;
  ShadowsHighlightsDialog(std::function<void(const ShadowsHighlightsSettings&)> preview, DialogPositions& positions,
                          QWidget* parent);
  ShadowsHighlightsSettings Settings() const;
  bool Applies() const { return true; }

 protected:
  void done(int result) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void Show(const ShadowsHighlightsSettings& settings);

  std::function<void(const ShadowsHighlightsSettings&)> preview_;
  ToneField* shadows_;
  ToneField* highlights_;
  ToneField* range_;
  QElapsedTimer sinceChange_;
  bool pending_ = true;
  int shownRange_;
  int timer_ = 0;
};

}  // namespace lumaro
