#pragma once
// "选择暂存盘": lists the disks that can hold the scratch file with their free
// space; OK remembers the chosen one for the next start.
#include <QDialog>

#include "platform/FileSystem.h"

class QComboBox;

namespace lumaro {

class CScratchDiskDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDiskListId = 1080;

  CScratchDiskDlg(const QString& currentDirectory, QWidget* parent = nullptr,
                  FileSystem& fileSystem = SystemFileSystem());
  QComboBox* DiskList() const { return list_; }

 public slots:
  void accept() override;

 private:
  FileSystem& fileSystem_;
  QComboBox* list_ = nullptr;
};

}  // namespace lumaro
