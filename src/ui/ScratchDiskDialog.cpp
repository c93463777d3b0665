/*
 * Lets the user pick a scratch disk from the drive roots the file system lists. The constructor
 * fills the combo box with labels for display and stores the root as item data, and accept passes
 * that root on before the dialog closes.
 */
#include "ui/ScratchDiskDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "store/ScratchDisk.h"

namespace lumaro {

CScratchDiskDlg::CScratchDiskDlg(const QString& currentDirectory, QWidget* parent, FileSystem& fileSystem)
    : QDialog(parent), fileSystem_(fileSystem) {
  setObjectName(QStringLiteral("scratchDiskDialog"));
  setWindowTitle(QStringLiteral("选择暂存盘"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(
      QStringLiteral("        选择磁盘分区做为暂存盘。\n        Lumaro在处理图像时需要将数据临时储存在磁盘逻辑分区上。\n"
                     "        要求有1G至4G的空闲空间，并且无坏道。最好与Windows的安装目录在不同的分区，可提高处理速度。\n"
                     "        在退出Lumaro之前，暂存盘一直在使用!"),
      this);
  text->setWordWrap(true);
  layout->addWidget(text);
  list_ = new QComboBox(this);
  list_->setObjectName(QString::number(kDiskListId));
  for (const DriveRoot& drive : ListDriveRoots(fileSystem_)) {
    // A drive whose free space cannot be read is still listed, with 0 as its free space.
    list_->addItem(DriveLabel(drive, fileSystem_.FreeSpace(drive.root).value_or(0)), drive.root);
    // The comparison is exact. If no root equals the current directory, Qt leaves the first item
    // selected.
    if (drive.root == currentDirectory) list_->setCurrentIndex(list_->count() - 1);
  }
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("好"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  // accept is virtual, so this connection reaches the override below.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  setMinimumWidth(520);
}

void CScratchDiskDlg::accept() {
  // The root is carried by the item itself, so a label is never parsed back.
  ApplyScratchDiskChoice(list_->currentIndex() >= 0 ? list_->currentData().toString() : QString(), fileSystem_);
  QDialog::accept();
}

}  // namespace lumaro
