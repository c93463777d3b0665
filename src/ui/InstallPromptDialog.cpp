/*
 * Asks in a modal dialog with a painted banner whether to install, run directly or quit; each
 * button closes it with its own result code, which Ask hands to the caller.
 */
#include "ui/InstallPromptDialog.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "workspace/StartupSequence.h"
#include "ui/Banner.h"

namespace lumaro {
namespace {
constexpr int kBannerHeight = 180;
}

InstallPromptDialog::InstallPromptDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("installPrompt"));
  setWindowTitle(QStringLiteral("Lumaro图像处理软件   安装提示"));
  auto* layout = new QVBoxLayout(this);
  // The banner is painted, not laid out, so the layout must leave room for it: it fills the rows 2
  // to 181, and the 184 pixels kept free here end below it.
  layout->addSpacing(kBannerHeight + 4);
  auto* buttons = new QHBoxLayout;
  const struct {
    const char16_t* text;
    int result;
  } kChoices[] = {{u"安装Lumaro ( 推荐 )", kInstallAndRun}, {u"直接运行Lumaro", kRunWithoutInstalling}, {u"退出", kQuitInstall}};
  for (const auto& choice : kChoices) {
    auto* button = new QPushButton(QString::fromUtf16(choice.text), this);
    const int result = choice.result;
    // The lambda holds a copy of the code because the table is gone once the constructor returns.
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    if (result == kInstallAndRun) button->setDefault(true);
    buttons->addWidget(button);
  }
  layout->addLayout(buttons);
  setFixedWidth(460);
}

void InstallPromptDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintBanner(painter, QRect(2, 2, width() - 4, kBannerHeight), QStringLiteral("图像处理软件"));
}

int InstallPromptDialog::Ask() {
  InstallPromptDialog dialog;
  const int result = dialog.exec();
  // Closing the prompt counts as its second choice, as the dialog's Cancel does.
  return result == kInstallAndRun || result == kQuitInstall ? result : kRunWithoutInstalling;
}

}  // namespace lumaro
