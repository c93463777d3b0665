// The "选择(&S)" menu: select all, deselect, reselect and invert; feather,
// expand and contract with their dialogs; the current layer made a
// selection, and the stroke along the selection's border.
#include "app/CMainFrame.h"
#include "app/ToolWindows.h"
#include "app/commands/CommandIds.h"
#include "app/commands/MainFrameCommands.h"
#include "document/ImageDocument.h"
#include "selection/SelectionCommands.h"
#include "tools/ToolHost.h"
#include "ui/SelectionDialogs.h"

namespace lumaro {

// Each entry builds its run and its enabled test from the same rule, so the two cannot drift
// apart. A key is written twice, after the tab of the text and in shortcuts, so a changed key
// needs both edited.
CommandGroup SelectCommands(CMainFrame& frame) {
  using Rule = bool (*)(ImageDocument&);
  // Turns a rule into an enabled test. The frame is held by reference and must outlive the
  // registered commands; the rule is copied.
  const auto when = [&frame](Rule rule) {
    return [&frame, rule] {
      ImageDocument* active = FreeActiveDocument(frame);
      return active && rule(*active);
    };
  };
  // Carries the command out on the active document while its rule holds.
  const auto run = [&frame](Rule rule, std::function<void(ImageDocument&)> command) {
    return [&frame, rule, command] {
      // A nudge of the outline still waiting is recorded first.
      frame.GetWorkspace().toolHost.EndSelectionNudge();
      // Looked up after EndSelectionNudge, so the busy test and the rule see the state the nudge
      // leaves behind.
      ImageDocument* active = FreeActiveDocument(frame);
      if (active && rule(*active)) command(*active);
      // Reached also when the rule refuses, since ending the nudge can already have changed what
      // is available.
      frame.UpdateCommands();
    };
  };
  // A lambda without captures converts to the plain function pointer that Rule is; with a capture
  // this would not compile.
  const Rule always = [](ImageDocument&) { return true; };
  // Fixes the direction when the menu is built; the amount arrives later through the callback.
  // That callback holds the document by reference, so it must not be called once the document is
  // gone.
  const auto amountDialog = [&frame](bool expand) {
    return [&frame, expand](ImageDocument& document) {
      RunSelectionAmountDialog(&frame, expand, [&document, expand](int amount) {
        if (expand) ExpandSelection(document, amount);
        else ContractSelection(document, amount);
      });
    };
  };

  CommandGroup group(QStringLiteral("选择(&S)"));
  group
      .Add({.id = kSelectAllCommand,
            .text = QStringLiteral("全选\tCtrl+A"),
            .shortcuts = {QStringLiteral("Ctrl+A")},
            .run = run(always, [](ImageDocument& d) { SelectAll(d); }),
            .enabled = when(always)})
      .Add({.id = kDeselectCommand,
            .text = QStringLiteral("取消选区\tCtrl+D"),
            .shortcuts = {QStringLiteral("Ctrl+D")},
            .run = run(CanDeselect, [](ImageDocument& d) { Deselect(d); }),
            .enabled = when(CanDeselect)})
      .Add({.id = kReselectCommand,
            .text = QStringLiteral("重新选择\tCtrl+Shift+D"),
            .shortcuts = {QStringLiteral("Ctrl+Shift+D")},
            .run = run(CanReselect, [](ImageDocument& d) { Reselect(d); }),
            .enabled = when(CanReselect)})
      .Add({.id = kInvertSelectionCommand,
            .text = QStringLiteral("反选\tCtrl+Shift+I"),
            .shortcuts = {QStringLiteral("Ctrl+Shift+I")},
            .run = run(CanDeselect, [](ImageDocument& d) { InvertSelection(d); }),
            .enabled = when(CanDeselect)})
      .AddSeparator()
      .Add({.id = kFeatherCommand,
            .text = QStringLiteral("羽化\tCtrl+Alt+D"),
            .shortcuts = {QStringLiteral("Ctrl+Alt+D")},
            .run = run(CanDeselect,
                       [&frame](ImageDocument& d) {
                         // Tests whether there is an answer, not its value: an empty one skips the
                         // feather, while a radius of 0 would still be passed on.
                         if (const std::optional<int> radius = AskFeatherRadius(&frame)) FeatherSelection(d, *radius);
                       }),
            .enabled = when(CanDeselect)})
      .Add({.id = kExpandSelectionCommand,
            .text = QStringLiteral("扩展"),
            .run = run(CanDeselect, amountDialog(true)),
            .enabled = when(CanDeselect)})
      .Add({.id = kContractSelectionCommand,
            .text = QStringLiteral("收缩"),
            .run = run(CanDeselect, amountDialog(false)),
            .enabled = when(CanDeselect)})
      .AddSeparator()
      .Add({.id = kLayerToSelectionCommand,
            .text = QStringLiteral("将图层转换为选区"),
            .run = run(CanLayerToSelection, [](ImageDocument& d) { LayerToSelection(d); }),
            .enabled = when(CanLayerToSelection)})
      .Add({.id = kStrokeCommand,
            .text = QStringLiteral("描边"),
            .run = run(CanStrokeOutline,
                       [&frame](ImageDocument& d) {
                         ToolHost& tools = frame.GetWorkspace().toolHost;
                         const std::optional<StrokeChoice> choice = AskStroke(
                             &frame, tools.Foreground(), [&frame](uint32_t initial) { return frame.Tools().ChooseColour(initial); });
                         // Left before SetColors, so a dialog without a choice changes neither the
                         // foreground nor the document.
                         if (!choice) return;
                         // SetColors takes both colours, so the present background is handed back
                         // as it is while the chosen colour becomes the foreground.
                         tools.SetColors(choice->colour, tools.Background());
                         StrokeOutline(d, choice->colour, choice->width, choice->opacity);
                       }),
            .enabled = when(CanStrokeOutline)});
  return group;
}

}  // namespace lumaro
