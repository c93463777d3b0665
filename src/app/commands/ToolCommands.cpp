// The keys of the tools, without a menu: the letters that choose a tool (a
// pair's letter alternates between its two tools), X and D for the colours,
// "[" and "]" for the brush size, Alt+1 to Alt+5 for the mode buttons of the
// options bar. A letter typed into a box of the options bar stays there: the
// boxes take the keys that make text before any shortcut does.
#include "app/CMainFrame.h"
#include "app/commands/CommandIds.h"
#include "app/commands/MainFrameCommands.h"

namespace lumaro {

CommandGroup ToolCommands(CMainFrame& frame) {
  CommandGroup group{QString()};
  ToolHost& tools = frame.GetWorkspace().toolHost;
  const char letters[] = "HVLCMWBJSGEROPTIZ";
  int id = kFirstToolLetterCommand;
  for (const char* letter = letters; *letter != 0; ++letter, ++id) {
    const char key = *letter;
    group.AddWithoutItem(
        {.id = id, .shortcuts = {QString(QChar(key))}, .run = [&tools, key] { tools.ChooseToolByLetter(key); }});
  }
  group.AddWithoutItem({.id = id++, .shortcuts = {QStringLiteral("X")}, .run = [&tools] { tools.SwapColors(); }})
      .AddWithoutItem({.id = id++, .shortcuts = {QStringLiteral("D")}, .run = [&tools] { tools.ResetColors(); }})
      .AddWithoutItem({.id = kSmallerBrushCommand,
                       .shortcuts = {QStringLiteral("["), QStringLiteral("{")},
                       .run = [&tools] { tools.StepBrushSize(false); }})
      .AddWithoutItem({.id = kLargerBrushCommand,
                       .shortcuts = {QStringLiteral("]"), QStringLiteral("}")},
                       .run = [&tools] { tools.StepBrushSize(true); }});
  for (int number = 1; number <= 5; ++number)
    group.AddWithoutItem({.id = kFirstModeKeyCommand + number - 1,
                          .shortcuts = {QStringLiteral("Alt+%1").arg(number)},
                          .run = [&tools, number] { tools.PressModeKey(number); }});
  return group;
}

}  // namespace lumaro
