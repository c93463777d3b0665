#pragma once
// The editor of the Curves dialog over a ToneCurve: a 181 x 181 frame, a
// dotted grey grid every 45 pixels, the curve's 180 samples and a 7 x 7
// square around each point. Widget pixel (x, y) is curve coordinate (x, y).
#include <QWidget>

#include "adjust/ToneCurve.h"

namespace lumaro {

class ToneCurveControl : public QWidget {
  Q_OBJECT

 public:
  explicit ToneCurveControl(QWidget* parent);
  ToneCurve& Curve() { return curve_; }
  const ToneCurve& Curve() const { return curve_; }

 signals:
  // A point was inserted, released or deleted: the preview is due now.
  void PreviewDue();
  // The curve moved under the mouse or the keys (the preview follows on the timer).
  void Moved();
  // The values under the pointer (outside 0-255 when the pointer is outside).
  void CursorValues(int input, int output);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void EndDrag();

  ToneCurve curve_;
};

}  // namespace lumaro
