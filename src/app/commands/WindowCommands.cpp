// The "窗口" menu: cascading and tiling the document windows.
#include "app/CMainFrame.h"
#include "app/commands/CommandIds.h"
#include "app/commands/MainFrameCommands.h"

namespace lumaro {

CommandGroup WindowCommands(CMainFrame& frame) {
  CommandGroup group(QStringLiteral("窗口(&W)"));
  group.Add({.id = kCascadeCommand, .text = QStringLiteral("层叠"), .run = [&frame] { frame.OnCascade(); }})
      .Add({.id = kTileHorizontalCommand,
            .text = QStringLiteral("横向拼贴"),
            .run = [&frame] { frame.OnTileHorizontal(); }})
      .Add({.id = kTileVerticalCommand, .text = QStringLiteral("竖向拼贴"), .run = [&frame] { frame.OnTileVertical(); }});
  return group;
}

}  // namespace lumaro
