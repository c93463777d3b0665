/*
 * Fills the directory into the default warning texts and shows them in a message box. Both methods
 * only inform the user: they free no space and return nothing, so the caller must act on the
 * shortage itself.
 */
#include "store/ScratchSpaceNotices.h"

#include "platform/MessagePrompt.h"

namespace lumaro {

void ScratchSpaceNotices::LowSpace(const QString& directory) {
  ShowMessage(QStringLiteral("请保存图像!\n\n%1 盘的剩余空间较少!\n请 保存图像! 然后关闭图像文件并清理磁盘空间。\n"
                             "也可使用“编辑->设置->设置暂存盘”功能,\n另外选择一个分区做为暂存盘。")
                  .arg(directory),
              PromptIcon::Warning);
}

void ScratchSpaceNotices::DiskFull(const QString& directory) {
  ShowMessage(QStringLiteral("暂存盘 %1 盘空间不够! 程序将出错! 请重关闭后新启动Lumaro!\n需要清理磁盘空间。\n"
                             "也可使用菜单栏　“编辑->设置->设置暂存盘”选择一个磁盘分区做为暂存盘。")
                  .arg(directory),
              PromptIcon::Warning);
}

}  // namespace lumaro
