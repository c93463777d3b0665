#pragma once
// The command groups of the main frame, one file each. A new menu writes its
// group in a file of its own, declares it here and adds one line to
// RegisterMainFrameCommands at its place in the menu bar.
#include "app/commands/CommandRegistry.h"

namespace lumaro {

class CMainFrame;
class ImageDocument;

CommandGroup FileCommands(CMainFrame& frame);
CommandGroup EditCommands(CMainFrame& frame);
CommandGroup ImageCommands(CMainFrame& frame);
CommandGroup FilterCommands(CMainFrame& frame);
CommandGroup LayerMenuCommands(CMainFrame& frame);
CommandGroup SelectCommands(CMainFrame& frame);
CommandGroup ViewCommands(CMainFrame& frame);
CommandGroup WindowCommands(CMainFrame& frame);
CommandGroup HelpCommands(CMainFrame& frame);
// The keys of the tools (no menu).
CommandGroup ToolCommands(CMainFrame& frame);

// The document a command changes: the active one with an image, while no
// tool operation is in progress; null otherwise.
ImageDocument* FreeActiveDocument(CMainFrame& frame);

// Registers every group in the order of the menu bar.
void RegisterMainFrameCommands(CommandRegistry& registry, CMainFrame& frame);

}  // namespace lumaro
