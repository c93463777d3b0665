/*
 * Builds four adjustment dialogs out of slider fields and hands their current values to a preview
 * function supplied by the caller. The constructors create the fields first and connect their
 * Changed signals afterwards, so a handler can read all of them. Three dialogs preview directly on
 * a change. The shadows and highlights dialog adds a pending flag, a stopwatch and the last shown
 * range, with which a repeating timer delivers the complete settings later.
 */
#include "ui/ToneDialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSlider>
#include <QTimerEvent>

#include "ui/KeyForwardEdit.h"

namespace lumaro {

BrightnessContrastDialog::BrightnessContrastDialog(std::function<void(const BrightnessContrast&)> preview,
                                                   DialogPositions& positions, QWidget* parent)
    : AdjustmentDialog(kDialogId, QStringLiteral("亮度对比度"), QSize(360, 130), positions, parent) {
  AddLabel(QStringLiteral("亮度:"), QRect(15, 12, 60, 20));
  brightness_ = AddField(1002, QRect(15, 36, 240, 26), 1001, QRect(205, 12, 50, 20), 0, 200, 100, 20, 100);
  AddLabel(QStringLiteral("对比度:"), QRect(15, 70, 60, 20));
  contrast_ = AddField(1003, QRect(15, 94, 240, 26), 1004, QRect(205, 70, 50, 20), 0, 200, 100, 20, 100);
  for (ToneField* field : {brightness_, contrast_}) {
    // The lambda keeps its own copy of the function, which may be empty, and reads both fields, so
    // a change of one also sends the current value of the other.
    connect(field, &ToneField::Changed, this, [this, preview] {
      if (preview) preview(Settings());
    });
  }
  brightness_->Box()->setFocus();
  brightness_->Box()->selectAll();
}

BrightnessContrast BrightnessContrastDialog::Settings() const { return {brightness_->Value(), contrast_->Value()}; }

ColorBalanceDialog::ColorBalanceDialog(std::function<void(const ColorBalanceSettings&)> preview,
                                       DialogPositions& positions, QWidget* parent)
    : AdjustmentDialog(kDialogId, QStringLiteral("颜色平衡"), QSize(420, 200), positions, parent) {
  AddLabel(QStringLiteral("色阶:"), QRect(15, 12, 40, 20));
  struct Row {
    int slider, edit;
    const char16_t *left, *right;
  };
  const Row rows[3] = {{1022, 1021, u"青色", u"红色"}, {1018, 1016, u"洋红", u"绿色"}, {1019, 1017, u"黄色", u"蓝色"}};
  for (int i = 0; i < 3; ++i) {
    // The sliders start at y 44, 84 and 124, while the three edit boxes share one line above them
    // at x 60, 115 and 170.
    const int top = 44 + i * 40;
    AddLabel(QString::fromUtf16(rows[i].left), QRect(15, top + 4, 40, 20));
    fields_[i] = AddField(rows[i].slider, QRect(60, top, 220, 26), rows[i].edit, QRect(60 + i * 55, 12, 50, 20), 0,
                          200, 100, 20, 100);
    AddLabel(QString::fromUtf16(rows[i].right), QRect(290, top + 4, 40, 20));
    connect(fields_[i], &ToneField::Changed, this, [this, preview] {
      if (preview) preview(Settings());
    });
  }
  auto* show = new QCheckBox(QStringLiteral("预览"), this);
  show->setObjectName(QStringLiteral("1020"));
  show->setGeometry(15, 168, 80, 20);
  show->setChecked(true);
  show->setEnabled(false);
  fields_[0]->Box()->setFocus();
  fields_[0]->Box()->selectAll();
}

ColorBalanceSettings ColorBalanceDialog::Settings() const {
  return {fields_[0]->Value(), fields_[1]->Value(), fields_[2]->Value(), false};
}

bool ColorBalanceDialog::Applies() const {
  // Zero on all three axes is the neutral setting; a single value such as 0, 0, -5 is enough to
  // apply.
  return fields_[0]->Value() != 0 || fields_[1]->Value() != 0 || fields_[2]->Value() != 0;
}

SaturationDialog::SaturationDialog(std::function<void(int)> preview, DialogPositions& positions, QWidget* parent)
    : AdjustmentDialog(kDialogId, QStringLiteral("饱和度"), QSize(360, 90), positions, parent) {
  AddLabel(QStringLiteral("饱和度:"), QRect(15, 12, 60, 20));
  value_ = AddField(1015, QRect(15, 40, 240, 26), 1014, QRect(205, 12, 50, 20), 0, 200, 100, 20, 100);
  connect(value_, &ToneField::Changed, this, [preview](int value) {
    if (preview) preview(value);
  });
  value_->Box()->setFocus();
  value_->Box()->selectAll();
}

int SaturationDialog::Value() const { return value_->Value(); }

ShadowsHighlightsDialog::ShadowsHighlightsDialog(std::function<void(const ShadowsHighlightsSettings&)> preview,
                                                 DialogPositions& positions, QWidget* parent)
    : AdjustmentDialog(kDialogId, QStringLiteral("暗部高光:"), QSize(380, 250), positions, parent),
      preview_(std::move(preview)) {
  AddLabel(QStringLiteral("暗部:"), QRect(15, 12, 60, 20));
  shadows_ = AddField(1015, QRect(15, 36, 240, 26), 1014, QRect(205, 12, 50, 20), 0, 100, 50, 5, 0);
  AddLabel(QStringLiteral("高光:"), QRect(15, 70, 60, 20));
  highlights_ = AddField(1016, QRect(15, 94, 240, 26), 1018, QRect(205, 70, 50, 20), 0, 100, 0, 5, 0);
  auto* group = new QGroupBox(QStringLiteral("其它选项"), this);
  group->setGeometry(8, 128, 262, 80);
  // The frame's rectangle encloses the range row, so it goes to the bottom of the stack and leaves
  // those controls on top.
  group->lower();
  AddLabel(QStringLiteral("范围:"), QRect(15, 148, 60, 20));
  range_ = AddField(1017, QRect(15, 172, 240, 26), 1019, QRect(205, 148, 50, 20), 1, 256, 30, 10, 0);
  auto* presets = new QPushButton(QStringLiteral("预设值"), this);
  presets->setObjectName(QStringLiteral("1074"));
  presets->setGeometry(288, 100, 70, 26);
  presets->setEnabled(false);
  auto* show = new QCheckBox(QStringLiteral("预览"), this);
  show->setObjectName(QStringLiteral("1075"));
  show->setGeometry(288, 135, 80, 20);
  show->setEnabled(false);
  // Set before the fields are connected, because the first change of shadows or highlights already
  // needs a range to show.
  shownRange_ = range_->Value();
  for (ToneField* field : {shadows_, highlights_, range_}) {
    connect(field, &ToneField::Changed, this, [this, field] {
      sinceChange_.start();
      pending_ = true;
      // A new range waits for the timer. With range 30 shown, moving it to 80 and then shadows to
      // 60 within 100 ms shows 60 with range 30 at once, and 60 with range 80 from the timer.
      if (field == range_) return;
      ShadowsHighlightsSettings settings = Settings();
      settings.range = shownRange_;
      Show(settings);
    });
  }
  sinceChange_.start();
  timer_ = startTimer(100);
  shadows_->Box()->setFocus();
  shadows_->Box()->selectAll();
}

ShadowsHighlightsSettings ShadowsHighlightsDialog::Settings() const {
  return {shadows_->Value(), highlights_->Value(), range_->Value()};
}

void ShadowsHighlightsDialog::Show(const ShadowsHighlightsSettings& settings) {
  // Both the immediate and the timed preview pass through here, so the next immediate one repeats
  // the range last shown.
  shownRange_ = settings.range;
  if (preview_) preview_(settings);
}

void ShadowsHighlightsDialog::timerEvent(QTimerEvent* event) {
  // Each change restarts the stopwatch, so steady dragging postpones this preview. A change 30 ms
  // after a tick has aged 70 ms at the next tick and is shown at the one after, at about 170 ms.
  if (event->timerId() != timer_ || !pending_ || sinceChange_.elapsed() <= 100) return;
  pending_ = false;
  Show(Settings());
}

void ShadowsHighlightsDialog::done(int result) {
  // Stops the ticks before closing, so no late preview follows. A range still pending is not lost
  // to the caller, since Settings() reads the fields.
  killTimer(timer_);
  AdjustmentDialog::done(result);
}

}  // namespace lumaro
