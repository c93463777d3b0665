// The "编辑" menu: undo and the history steps, and the settings submenu.
#include "app/CMainFrame.h"
#include "app/commands/CommandIds.h"
#include "app/commands/MainFrameCommands.h"
#include "document/ImageDocument.h"
#include "history/History.h"
#include "ui/CLumaroView.h"
#include "ui/ScratchDiskDialog.h"

namespace lumaro {

// The commands use two lookups of the same history. The enable rules and the text use the const
// one, which has no side effects and can be evaluated at every refresh; the run functions use the
// other, which first settles the tool state. The lambdas keep a reference to the frame, so the
// frame must outlive the returned group.
CommandGroup EditCommands(CMainFrame& frame) {
  // The history the active view shows, for the enable rules and the undo text.
  const auto shown = [&frame]() -> const History* {
    CLumaroView* view = frame.ActiveView();
    return view && view->Document().HasImage() == 1 ? &view->Document().GetHistory() : nullptr;
  };
  // The history the commands step; nothing happens while a tool gesture is in progress.
  const auto history = [&frame]() -> History* {
    CLumaroView* view = frame.ActiveView();
    // This test comes before EndSelectionNudge(), so a gesture in progress is left untouched. The
    // null returned here makes the command do nothing but refresh the commands.
    if (frame.GetWorkspace().toolHost.IsBusy()) return nullptr;
    // A nudge of the selection outline still waiting is recorded before the history moves.
    frame.GetWorkspace().toolHost.EndSelectionNudge();
    // The history is fetched only after the nudge has been ended, so the step that follows starts
    // from a history that includes it.
    return view && view->Document().HasImage() == 1 ? &view->Document().GetHistory() : nullptr;
  };
  CommandGroup group(QStringLiteral("编辑(&E)"));
  group
      .Add({.id = kUndoCommand,
            .text = QStringLiteral("撤消\tCtrl+Z"),
            .shortcuts = {QStringLiteral("Ctrl+Z")},
            .run =
                [&frame, history] {
                  // The history is looked up again when the command runs, since the state may have
                  // changed after the enable rule was last evaluated.
                  if (History* h = history()) h->ToggleUndo();
                  // The refresh runs even when no step was made. After a toggle it is what
                  // switches the item's text between undo and redo.
                  frame.UpdateCommands();
                },
            .enabled =
                [shown] {
                  const History* h = shown();
                  return h && h->CanToggleUndo();
                },
            .currentText =
                [shown] {
                  const History* h = shown();
                  // One item serves both directions: it reads undo while the newest state is the
                  // current one and redo otherwise. Without a history it shows the undo text, and
                  // the enable rule disables it.
                  return !h || h->NewestIsCurrent() ? QStringLiteral("撤消\tCtrl+Z") : QStringLiteral("重做\tCtrl+Z");
                }})
      .Add({.id = kStepBackCommand,
            .text = QStringLiteral("向前\tCtrl+Shift+Z"),
            .shortcuts = {QStringLiteral("Ctrl+Shift+Z")},
            .run =
                [&frame, history] {
                  if (History* h = history()) h->StepBack();
                  frame.UpdateCommands();
                },
            .enabled =
                [shown] {
                  const History* h = shown();
                  return h && h->CanStepBack();
                }})
      .Add({.id = kStepForwardCommand,
            .text = QStringLiteral("返回\tCtrl+Alt+Z"),
            .shortcuts = {QStringLiteral("Ctrl+Alt+Z")},
            .run =
                [&frame, history] {
                  if (History* h = history()) h->StepForward();
                  frame.UpdateCommands();
                },
            .enabled =
                [shown] {
                  const History* h = shown();
                  return h && h->CanStepForward();
                }})
      .AddSeparator()
      .BeginSubmenu(QStringLiteral("设置"))
      .Add({.id = kScratchDiskCommand,
            .text = QStringLiteral("设置暂存盘"),
            .run =
                [&frame] {
                  // The dialog is given the workspace's scratch directory, and exec() returns only
                  // when it is closed, so a dialog on the stack is enough.
                  CScratchDiskDlg dialog(frame.GetWorkspace().scratchDirectory, &frame);
                  dialog.exec();
                }})
      .EndSubmenu();
  return group;
}

}  // namespace lumaro
