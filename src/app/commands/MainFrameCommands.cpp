/*
 * Hands the command groups built for one frame to a registry, and answers which document a command
 * may change at this moment. SelectCommands puts that question again for each run and each enabled
 * test, so the answer is not stored.
 */
#include "app/commands/MainFrameCommands.h"

#include "app/CMainFrame.h"
#include "document/ImageDocument.h"
#include "ui/CLumaroView.h"

namespace lumaro {

ImageDocument* FreeActiveDocument(CMainFrame& frame) {
  CLumaroView* view = frame.ActiveView();
  // HasImage must equal 1; another value counts as no image.
  if (!view || view->Document().HasImage() != 1 || frame.GetWorkspace().toolHost.IsBusy()) return nullptr;
  return &view->Document();
}

void RegisterMainFrameCommands(CommandRegistry& registry, CMainFrame& frame) {
  registry.Register(FileCommands(frame));
  registry.Register(EditCommands(frame));
  registry.Register(ImageCommands(frame));
  registry.Register(LayerMenuCommands(frame));
  registry.Register(SelectCommands(frame));
  registry.Register(FilterCommands(frame));
  registry.Register(ViewCommands(frame));
  registry.Register(WindowCommands(frame));
  registry.Register(HelpCommands(frame));
  registry.Register(ToolCommands(frame));
}

}  // namespace lumaro
