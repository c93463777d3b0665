#include "app/commands/MainFrameCommands.h"

namespace lumaro {

void RegisterMainFrameCommands(CommandRegistry& registry, CMainFrame& frame) {
  registry.Register(FileCommands(frame));
  registry.Register(EditCommands(frame));
  registry.Register(LayerMenuCommands(frame));
  registry.Register(ViewCommands(frame));
  registry.Register(WindowCommands(frame));
  registry.Register(HelpCommands(frame));
  registry.Register(ToolCommands(frame));
}

}  // namespace lumaro
