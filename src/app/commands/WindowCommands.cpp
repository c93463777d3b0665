// The "窗口" menu: cascading and tiling the document windows, and the palettes.
#include <QDockWidget>

#include "app/CMainFrame.h"
#include "app/ToolWindows.h"
#include "app/commands/CommandIds.h"
#include "app/commands/MainFrameCommands.h"
#include "ui/ToolsPalette.h"

namespace lumaro {

CommandGroup WindowCommands(CMainFrame& frame) {
  CommandGroup group(QStringLiteral("窗口(&W)"));
  group.Add({.id = kCascadeCommand, .text = QStringLiteral("层叠"), .run = [&frame] { frame.OnCascade(); }})
      .Add({.id = kTileHorizontalCommand,
            .text = QStringLiteral("横向拼贴"),
            .run = [&frame] { frame.OnTileHorizontal(); }})
      .Add({.id = kTileVerticalCommand, .text = QStringLiteral("竖向拼贴"), .run = [&frame] { frame.OnTileVertical(); }})
      .AddSeparator()
      .Add({.id = kResetPalettesCommand,
            .text = QStringLiteral("复位调板位置(&R)"),
            .run = [&frame] { frame.ResetPalettePositions(); }})
      .Add({.id = kAllPalettesCommand,
            .text = QStringLiteral("显示/隐藏所有调板(&O)\t( ~ 键 或 Ctrl+1 )"),
            .shortcuts = {QStringLiteral("Ctrl+1"), QStringLiteral("`")},
            .run = [&frame] { frame.ToggleAllPalettes(); }})
      .AddSeparator()
      .Add({.id = kToolsPaletteCommand,
            .text = QStringLiteral("工具\tF4"),
            .shortcuts = {QStringLiteral("F4")},
            .run =
                [&frame] {
                  QDockWidget& palette = frame.Tools().Palette();
                  palette.setVisible(palette.isHidden());
                },
            .checked = [&frame] { return frame.Tools().Palette().isVisibleTo(&frame); }});
  return group;
}

}  // namespace lumaro
