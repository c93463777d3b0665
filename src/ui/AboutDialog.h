#pragma once
// "关于 Lumaro": the program icon and name and two contact lines. Five clicks
// on the text and then three on the icon show a small dialog of one line.
#include <QDialog>

class QLabel;

namespace lumaro {

class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AboutDialog(QWidget* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* icon_ = nullptr;
  QLabel* text_ = nullptr;
  int textClicks_ = 0;
  int iconClicks_ = 0;
};

// The configuration texts of the About dialog (empty in a build without them).
QStringList AboutContactLines();
QString AboutHiddenLine();

}  // namespace lumaro
