// The "帮助" menu: the home page and the configured web links, and the About box.
#include "app/CMainFrame.h"
#include "workspace/WebAddresses.h"
#include "app/commands/CommandIds.h"
#include "app/commands/MainFrameCommands.h"
#include "ui/AboutDialog.h"

namespace lumaro {

CommandGroup HelpCommands(CMainFrame& frame) {
  CommandGroup group(QStringLiteral("帮助(&H)"));
  std::vector<WebLink> links{HomePageLink()};
  for (const WebLink& link : FurtherWebLinks())
    if (!link.text.isEmpty()) links.push_back(link);
  // A link without an address is disabled.
  for (const WebLink& link : links) {
    const QString address = link.address;
    group.Add({.id = link.commandId,
               .text = link.text,
               .run = [&frame, address] { frame.OpenWebAddress(address); },
               .enabled = [configured = !address.isEmpty()] { return configured; }});
  }
  group.AddSeparator().Add({.id = kAboutCommand,
                            .text = QStringLiteral("关于 Lumaro(&A)..."),
                            .run =
                                [&frame] {
                                  AboutDialog dialog(&frame);
                                  dialog.exec();
                                }});
  return group;
}

}  // namespace lumaro
