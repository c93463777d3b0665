#pragma once
// A button that shows a colour: the swatches of the tools palette and of the
// text and pen panels.
#include <QAbstractButton>
#include <QColor>
#include <cstdint>

namespace lumaro {

// Colours are 0x00BBGGRR values.
QColor ColourOf(uint32_t bgr);
uint32_t BgrOf(const QColor& colour);

class ColourSwatch : public QAbstractButton {
  Q_OBJECT

 public:
  explicit ColourSwatch(QWidget* parent = nullptr);
  void SetColour(uint32_t bgr);
  uint32_t Colour() const { return colour_; }
  QSize sizeHint() const override { return {20, 16}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  uint32_t colour_ = 0;
};

}  // namespace lumaro
