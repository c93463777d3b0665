#pragma once
// The install prompt: install (1), run without installing (2) or quit (3).
#include <QDialog>

namespace lumaro {

class InstallPromptDialog : public QDialog {
  Q_OBJECT

 public:
  explicit InstallPromptDialog(QWidget* parent = nullptr);
  // Shows the prompt modally and returns 1, 2 or 3.
  static int Ask();

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace lumaro
