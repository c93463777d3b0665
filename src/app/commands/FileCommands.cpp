// The "文件" menu: new, open, close, save, the recent files and exit; and the
// open dialog of the empty area and the batch-open step, which have no item.
#include <QDir>
#include <QMdiArea>

#include "app/CMainFrame.h"
#include "app/commands/CommandIds.h"
#include "app/commands/MainFrameCommands.h"

namespace lumaro {

namespace {

// Called through the menu's list each time that list is rebuilt, so the ids belong to positions
// and not to files: the entry at index 0 gets kFirstCommand and the text "&1" with its path, the
// next one kFirstCommand + 1 and "&2". An empty recent list gives no commands.
std::vector<Command> RecentFileCommands(CMainFrame& frame) {
  std::vector<Command> commands;
  const QStringList& entries = frame.Session().recent.Entries();
  for (int i = 0; i < entries.size(); ++i) {
    // The command keeps its own copy of the path, because it runs after this function has returned
    // and must not depend on what the recent list holds by then.
    const QString path = entries[i];
    // The path is filled in last, so a "%1" inside a file name stays plain text instead of being
    // taken for a place marker.
    commands.push_back({.id = RecentFiles::kFirstCommand + i,
                        .text = QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(path)),
                        .run = [&frame, path] {
                          // These commands have no enable rule, so the test for a busy tool is
                          // made when one is chosen.
                          if (!frame.GetWorkspace().toolHost.IsBusy()) frame.OpenDocumentFiles({path});
                        }});
  }
  return commands;
}

}  // namespace

CommandGroup FileCommands(CMainFrame& frame) {
  // The three rules are evaluated at each refresh and not once here. They differ on purpose of
  // use: new and open need an idle tool, saving needs an active document, and closing needs a
  // window in the MDI area, which may not exist yet and is therefore tested for null first.
  const auto free = [&frame] { return !frame.GetWorkspace().toolHost.IsBusy(); };
  // Saving needs a document.
  const auto document = [&frame] { return frame.ActiveDocument() != nullptr; };
  // Closing needs a document window.
  const auto window = [&frame] { return frame.MdiArea() && !frame.MdiArea()->subWindowList().isEmpty(); };
  CommandGroup group(QStringLiteral("文件(&F)"));
  // The order of the calls is the order of the menu. OnOpen() is reached by two ids,
  // kOpenFileCommand with the item and kOpenCommand without one, both under the same enable rule.
  // The batch-open step has no rule and is always enabled. Exit goes through close(), so the
  // frame's close event is handled as for any other way of closing the window.
  group
      .Add({.id = kNewCommand,
            .text = QStringLiteral("新建(&N)\tCtrl+N"),
            .shortcuts = {QStringLiteral("Ctrl+N")},
            .run = [&frame] { frame.NewDocument(); },
            .enabled = free})
      .Add({.id = kOpenFileCommand,
            .text = QStringLiteral("打开(&O)...\tCtrl+O"),
            .shortcuts = {QStringLiteral("Ctrl+O")},
            .run = [&frame] { frame.OnOpen(); },
            .enabled = free})
      .Add({.id = kCloseFileCommand,
            .text = QStringLiteral("关闭文件\tCtrl+W"),
            .shortcuts = {QStringLiteral("Ctrl+W")},
            .run = [&frame] { frame.OnCloseFile(); },
            .enabled = window})
      .Add({.id = kCloseAllCommand,
            .text = QStringLiteral("关闭所有文件\tCtrl+Alt+W"),
            .shortcuts = {QStringLiteral("Ctrl+Alt+W")},
            .run = [&frame] { frame.OnCloseAll(); },
            .enabled = window})
      .AddSeparator()
      .Add({.id = kSaveCommand,
            .text = QStringLiteral("保存(&S)\tCtrl+S"),
            .shortcuts = {QStringLiteral("Ctrl+S")},
            .run = [&frame] { frame.OnSave(); },
            .enabled = document})
      .Add({.id = kSaveAsCommand,
            .text = QStringLiteral("另存为(&A)...\tCtrl+Shift+S"),
            .shortcuts = {QStringLiteral("Ctrl+Shift+S")},
            .run = [&frame] { frame.OnSaveAs(); },
            .enabled = document})
      .AddSeparator()
      .AddList(QStringLiteral("最近文件"), [&frame] { return RecentFileCommands(frame); })
      .AddSeparator()
      .Add({.id = kExitCommand, .text = QStringLiteral("退出，并打开Lumaro主页。(&X)"), .run = [&frame] { frame.close(); }})
      .AddWithoutItem({.id = kOpenCommand, .run = [&frame] { frame.OnOpen(); }, .enabled = free})
      .AddWithoutItem({.id = kOpenQueuedCommand, .run = [&frame] { frame.OnOpenNextQueued(); }});
  return group;
}

}  // namespace lumaro
