#pragma once
// The start-up dialog: shown without blocking while start-up builds its
// buffers, centred on the screen, 430 x 250, with its picture at (2, 2).
#include <QDialog>

namespace lumaro {

class StartupDialog : public QDialog {
  Q_OBJECT

 public:
  StartupDialog(int screenWidth, int screenHeight, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace lumaro
