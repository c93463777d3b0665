/*
 * Shows a fixed-size, non-modal start-up window that paints its banner whenever Qt asks for a
 * repaint.
 */
#include "ui/StartupDialog.h"

#include <QPainter>

#include "ui/Banner.h"

namespace lumaro {

// The customised window flags ask for a title bar without a close button, so the user gets none to
// dismiss it with.
StartupDialog::StartupDialog(int screenWidth, int screenHeight, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
  setObjectName(QStringLiteral("startupDialog"));
  setWindowTitle(QStringLiteral("Lumaro启动中. . . (大约6至10秒钟)"));
  setModal(false);
  setGeometry((screenWidth - 420) / 2, (screenHeight - 240) / 2, 430, 250);
  setFixedSize(430, 250);
}

void StartupDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintBanner(painter, QRect(2, 2, 422, 222), QStringLiteral("图像处理软件  启动中. . ."));
}

}  // namespace lumaro
