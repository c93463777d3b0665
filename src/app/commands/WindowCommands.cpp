// The "窗口" menu: cascading and tiling the document windows, the palettes,
// and the list of the open windows, the active one checked.
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "app/CMainFrame.h"
#include "app/DocumentPalettes.h"
#include "app/ToolWindows.h"
#include "app/commands/CommandIds.h"
#include "app/commands/MainFrameCommands.h"
#include "ui/HistoryPalette.h"
#include "ui/LayersPalette.h"
#include "ui/ToolsPalette.h"

namespace lumaro {
namespace {

// A palette's key: shows it when hidden, else hides it; checked while it shows.
Command PaletteToggle(CMainFrame& frame, int id, const QString& text, const QString& key,
                      std::function<QDockWidget&()> palette) {
  // Both closures call palette anew instead of keeping the widget, so they act on the window the
  // frame returns at that moment. isHidden and isVisibleTo look at the palette's own state, not at
  // whether the frame is on screen.
  return {.id = id,
          .text = text,
          .shortcuts = {key},
          .run =
              [palette] {
                QDockWidget& window = palette();
                window.setVisible(window.isHidden());
              },
          .checked = [&frame, palette] { return palette().isVisibleTo(&frame); }};
}

std::vector<Command> WindowListCommands(CMainFrame& frame) {
  std::vector<Command> commands;
  QMdiArea* area = frame.MdiArea();
  if (!area) return commands;
  // In creation order a window keeps its number when another one is activated. Closing an older
  // window moves the later ones up: of windows 1, 2 and 3, closing 1 makes the former 2 the new 1
  // when the list is next built.
  const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
  for (int i = 0; i < windows.size(); ++i) {
    // A QPointer becomes null when its window is destroyed, so a command kept longer than the
    // window finds null instead of a dangling pointer. Both closures test it before use.
    QPointer<QMdiSubWindow> window = windows[i];
    // The first nine are chosen by their digit; an "&" of a title is shown as it is.
    QString title = window->windowTitle();
    // In a menu text a single "&" marks the next letter as the mnemonic. "R&D" becomes "R&&D",
    // which is shown as "R&D".
    title.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // With i = 0 the text is "&1 title", with i = 9 it is "10 title" without a mnemonic. The title
    // is filled in last, so a "%1" inside it is not taken for a placeholder.
    commands.push_back({.id = kFirstWindowCommand + i,
                        .text = (i < 9 ? QStringLiteral("&%1 %2") : QStringLiteral("%1 %2")).arg(i + 1).arg(title),
                        .run =
                            [area, window] {
                              if (!window) return;
                              if (window->isMinimized()) window->showNormal();
                              area->setActiveSubWindow(window);
                            },
                        .checked = [area, window] { return window && area->currentSubWindow() == window; }});
  }
  return commands;
}

}  // namespace

// The palette lambdas name QDockWidget& as their return type, since a deduced type would be a copy
// and widgets cannot be copied. The window list is handed over as a function, so it can be built
// again when windows open or close.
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
      .Add(PaletteToggle(frame, kToolsPaletteCommand, QStringLiteral("工具\tF4"), QStringLiteral("F4"),
                         [&frame]() -> QDockWidget& { return frame.Tools().Palette(); }))
      .Add(PaletteToggle(frame, kLayersPaletteCommand, QStringLiteral("图层\tF5"), QStringLiteral("F5"),
                         [&frame]() -> QDockWidget& { return frame.DocumentPaletteWindows().Layers(); }))
      .Add(PaletteToggle(frame, kHistoryPaletteCommand, QStringLiteral("历史记录\tF6"), QStringLiteral("F6"),
                         [&frame]() -> QDockWidget& { return frame.DocumentPaletteWindows().History(); }))
      .AddList(QString(), [&frame] { return WindowListCommands(frame); });
  return group;
}

}  // namespace lumaro
