// The "窗口" menu: cascading and tiling the document windows, and the list of
// the open windows, the active one checked.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "app/CMainFrame.h"
#include "app/commands/CommandIds.h"
#include "app/commands/MainFrameCommands.h"

namespace lumaro {

namespace {

std::vector<Command> WindowListCommands(CMainFrame& frame) {
  std::vector<Command> commands;
  QMdiArea* area = frame.MdiArea();
  if (!area) return commands;
  const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
  for (int i = 0; i < windows.size(); ++i) {
    QPointer<QMdiSubWindow> window = windows[i];
    // The first nine are chosen by their digit; an "&" of a title is shown as it is.
    QString title = window->windowTitle();
    title.replace(QLatin1Char('&'), QStringLiteral("&&"));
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

CommandGroup WindowCommands(CMainFrame& frame) {
  CommandGroup group(QStringLiteral("窗口(&W)"));
  group.Add({.id = kCascadeCommand, .text = QStringLiteral("层叠"), .run = [&frame] { frame.OnCascade(); }})
      .Add({.id = kTileHorizontalCommand,
            .text = QStringLiteral("横向拼贴"),
            .run = [&frame] { frame.OnTileHorizontal(); }})
      .Add({.id = kTileVerticalCommand, .text = QStringLiteral("竖向拼贴"), .run = [&frame] { frame.OnTileVertical(); }})
      .AddList(QString(), [&frame] { return WindowListCommands(frame); });
  return group;
}

}  // namespace lumaro
