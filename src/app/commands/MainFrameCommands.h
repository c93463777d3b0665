#pragma once
// The command groups of the main frame, one file each. A new menu writes its
// group in a file of its own, declares it here and adds one line to
// RegisterMainFrameCommands at its place in the menu bar.
#include "app/commands/CommandRegistry.h"

namespace lumaro {

class CMainFrame;

CommandGroup FileCommands(CMainFrame& frame);
CommandGroup EditCommands(CMainFrame& frame);
CommandGroup LayerMenuCommands(CMainFrame& frame);
CommandGroup ViewCommands(CMainFrame& frame);
CommandGroup WindowCommands(CMainFrame& frame);
CommandGroup HelpCommands(CMainFrame& frame);
// The keys of the tools (no menu).
CommandGroup ToolCommands(CMainFrame& frame);

// Registers every group in the order of the menu bar.
void RegisterMainFrameCommands(CommandRegistry& registry, CMainFrame& frame);

}  // namespace lumaro
