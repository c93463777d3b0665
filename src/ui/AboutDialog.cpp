/*
 * Builds a dialog from an icon label and a text label and counts the mouse presses on both through
 * one event filter. The two counters form a small state machine: presses on the text arm it, and
 * presses on the icon then carry it to a message box. It needs the filter installed on both
 * labels, since it tells them apart by the watched object.
 */
#include "ui/AboutDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/Banner.h"

namespace lumaro {

QStringList AboutContactLines() { return {QString(), QString()}; }
QString AboutHiddenLine() { return QString(); }

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("aboutDialog"));
  setWindowTitle(QStringLiteral("关于 Lumaro"));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  // The program's icon; the banner's colours where the icon cannot be drawn.
  QPixmap picture = QApplication::windowIcon().pixmap(48, 48);
  if (picture.isNull()) {
    picture = QPixmap(48, 48);
    QPainter painter(&picture);
    PaintBanner(painter, QRect(0, 0, 48, 48), QString());
  }
  icon_ = new QLabel(this);
  icon_->setPixmap(picture);
  // Labels do not report clicks by themselves, so the dialog watches their events.
  icon_->installEventFilter(this);
  row->addWidget(icon_, 0, Qt::AlignTop);
  QStringList lines{QStringLiteral("Lumaro 图像处理软件")};
  for (const QString& line : AboutContactLines())
    if (!line.isEmpty()) lines << line;
  text_ = new QLabel(lines.join(QLatin1Char('\n')), this);
  text_->installEventFilter(this);
  row->addWidget(text_, 1);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

// A text press clears the icon count, so the icon presses must follow one another; an icon press
// with fewer than five text presses clears both. More than five text presses still count as armed.
bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    if (watched == text_) {
      ++textClicks_;
      iconClicks_ = 0;
    } else if (watched == icon_ && textClicks_ >= 5) {
      if (++iconClicks_ == 3) {
        // Cleared before the box runs, so the next sequence starts from zero.
        textClicks_ = iconClicks_ = 0;
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Lumaro"), AboutHiddenLine(), QMessageBox::Ok, this);
        box.exec();
      }
    } else {
      textClicks_ = iconClicks_ = 0;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace lumaro
