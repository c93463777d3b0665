/*
 * Decides whether start-up may go on, in steps that return 1 to continue and 0 to stop. The caller
 * sets their order, as none of them starts the next. A failed installation or a program on a
 * removable disk brings only a warning, while a second copy, a missing scratch file or a low
 * colour depth gives 0.
 */
#include "workspace/StartupSequence.h"

#include <QFileInfo>
#include <algorithm>

#include "workspace/Installation.h"
#include "workspace/Workspace.h"
#include "platform/InstanceLock.h"
#include "platform/MessagePrompt.h"
#include "platform/ProcessCleanup.h"
#include "platform/SettingsLocations.h"
#include "store/ScratchDisk.h"

namespace lumaro {

QString AlreadyRunningText() { return QStringLiteral("Lumaro 正在运行中!"); }
QString ScratchFailedText() { return QStringLiteral("暂存盘文件未能建立，程序不能启动。"); }

bool ProgramOnFixedDisk(const QString& executable, FileSystem& fileSystem) {
  const std::optional<uint64_t> device = fileSystem.DeviceOf(executable);
  // Without a device number nothing can be judged, so the answer is true and no warning follows.
  if (!device) return true;
  // The mount of that device with the longest mount point above the file.
  std::optional<MountPoint> holder;
  // Starting at -1 lets a mount that is not above the file (depth 0) still be taken when no better
  // one turns up.
  qsizetype holderDepth = -1;
  for (const MountPoint& mount : fileSystem.Mounts()) {
    if (mount.device != *device) continue;
    // The closing slash keeps /mnt/a from matching /mnt/ab/file.
    const QString prefix = mount.path.endsWith(QLatin1Char('/')) ? mount.path : mount.path + QLatin1Char('/');
    const qsizetype depth = executable.startsWith(prefix) ? prefix.size() : 0;
    if (depth > holderDepth) {
      holder = mount;
      holderDepth = depth;
    }
  }
  if (!holder) return true;
  holder->readOnly = false;  // a program may well sit on a read-only disk
  return IsLocalFixedMount(*holder);
}

int CheckStartConditions(InstanceLock& lock, const std::function<int()>& askInstallChoice, const QString& executable,
                         FileSystem& fileSystem) {
  if (lock.TryAcquire() == InstanceLock::Result::HeldElsewhere) {
    ShowMessage(AlreadyRunningText(), PromptIcon::Warning);
    return 0;
  }
  if (IsInstalled()) return 1;
  // Without a prompt function, a program that is not installed ends here as if the user had quit.
  switch (askInstallChoice ? askInstallChoice() : kQuitInstall) {
    case kInstallAndRun:
      if (InstallLumaro(executable) != 1) {
        ShowMessage(QStringLiteral("Lumaro未能安装，将以未安装方式运行。"), PromptIcon::Warning);
        return 1;
      }
      return ShowMessage(QStringLiteral("Lumaro图像处理软件已经安装在您的计算机上了，现在是否运行?"), PromptIcon::Question,
                         PromptButtons::YesNo) == kAnswerYes
                 ? 1
                 : 0;
    case kRunWithoutInstalling:
      if (!ProgramOnFixedDisk(executable, fileSystem))
        ShowMessage(QStringLiteral("由于Lumaro源程序没有在硬盘上，程序运行后可能会不稳定!\n建议将Lumaro.exe程序复制到电脑硬盘上后再运行。"),
                    PromptIcon::Warning);
      return 1;
    default:
      return 0;
  }
}

int OpenScratchStore(Workspace& workspace, FileSystem& fileSystem) {
  const QString directory = ChooseScratchDirectory(fileSystem);
  if (directory.isEmpty() || workspace.Store().Open(directory) != 1) {
    ShowMessage(ScratchFailedText(), PromptIcon::Error);
    return 0;
  }
  workspace.scratchDirectory = directory;
  // This comes after Open has succeeded, so a failed start registers no file for removal.
  RemoveFileWhenProcessEnds(workspace.Store().FilePath());
  return 1;
}

// After 1500 ms 3500 remain, cut to 3000; after 4200 ms 800 remain; after 6000 ms the negative
// rest becomes 0.
int StartupDialogWaitMs(int64_t elapsedMs) { return int(std::clamp<int64_t>(5000 - elapsedMs, 0, 3000)); }

int CheckDisplayDepth(int bitsPerPixel) {
  if (bitsPerPixel >= 24) return 1;
  ShowMessage(QStringLiteral("当前操作系统显示颜色质量低于24位，图像不能正常显示！\n\n在桌面单击鼠标右键选择“属性”，然后在“显示属性”的“设置”中把“颜色质量”设置为“最高32位”"),
              PromptIcon::Warning);
  return 0;
}

}  // namespace lumaro
