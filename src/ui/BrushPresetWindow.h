#pragma once
// The brush preset window: a small window without caption (170 x 180, a "×"
// button at its top right) that the canvas view shows at the pointer on a
// right click with a brush-family tool. Its three rows, diameter, hardness
// and opacity, mirror the brush controls of the options bar: it reads them
// each time it shows and writes every change back to them. It hides as soon
// as it loses activation.
#include <QMap>
#include <QWidget>

#include "tools/OptionBoxRules.h"

namespace lumaro {

class OptionSliderBox;
class ToolOptionsBar;

class BrushPresetWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 170;
  static constexpr int kHeight = 180;

  BrushPresetWindow(ToolOptionsBar& bar, QWidget* parent);

  // Shows the window with its top left corner at a screen point (kept on the screen).
  void ShowAt(const QPoint& globalPoint);
  OptionSliderBox* Pair(OptionBox box) const { return pairs_.value(int(box), nullptr); }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  ToolOptionsBar& bar_;
  QMap<int, OptionSliderBox*> pairs_;  // by OptionBox
};

// What the canvas view calls on a right click with a brush-family tool: shows
// the brush preset window of the main window that holds `from` at a screen
// point. False when that window has none.
bool ShowBrushPresetWindow(QWidget* from, const QPoint& globalPoint);

}  // namespace lumaro
