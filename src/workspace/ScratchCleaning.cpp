/*
 * Gives back scratch space by replacing the work buffer, asking for a clear first only when no
 * document is active.
 */
#include "workspace/ScratchCleaning.h"

#include "workspace/Workspace.h"

namespace lumaro {

void CleanScratchStore(Workspace& workspace) {
  FileDynamicStore& store = workspace.Store();
  const QString hint = QStringLiteral("清理暂存盘");
  if (workspace.activeDocument == nullptr) {
    if (workspace.endToolGesture) workspace.endToolGesture();
    if (store.GetUsedCount() > 1) {
      WaitCursor wait(workspace.Frame());
      workspace.Frame().SetHintText(hint);
      workspace.ReplaceWorkBuffer(workspace.WorkBufferCapacity(), /*compactFirst=*/false, /*clearFirst=*/true);
    }
  }
  // Checked with or without an active document; a buffer that is already the first one is left as
  // it is.
  if (workspace.WorkBuffer() != workspace.FirstWorkBuffer()) {
    WaitCursor wait(workspace.Frame());
    workspace.Frame().SetHintText(hint);
    workspace.ReplaceWorkBuffer(Workspace::kStartWorkPixels, /*compactFirst=*/true, /*clearFirst=*/false);
  }
}

}  // namespace lumaro
