#pragma once
// A Levels bar: 265 pixels wide, one value 0-255 per pixel (value = mouse x -
// 5), with the triangular thumbs of LevelThumbs below a line. A press picks
// the nearest thumb and moves it there; the widget keeps the mouse until release.
#include <QWidget>

#include "adjust/LevelThumbs.h"

namespace lumaro {

class LevelSlider : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 265;
  static constexpr int kHeight = 14;

  LevelSlider(bool input, QWidget* parent);
  const LevelThumbs& Thumbs() const { return thumbs_; }

 signals:
  // A thumb moved.
  void Changed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  static int ValueAt(const QMouseEvent* event);

  LevelThumbs thumbs_;
};

}  // namespace lumaro
