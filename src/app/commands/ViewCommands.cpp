// The "视图" menu: the tool options bar and the status bar, and the zoom modes
// of the active canvas view.
#include <QStatusBar>
#include <QToolBar>

#include "app/CMainFrame.h"
#include "app/commands/CommandIds.h"
#include "app/commands/MainFrameCommands.h"
#include "document/ImageDocument.h"
#include "view/ZoomMath.h"
#include "ui/CLumaroView.h"

namespace lumaro {

CommandGroup ViewCommands(CMainFrame& frame) {
  CommandGroup group(QStringLiteral("视图(&V)"));
  // isHidden tells whether the bar itself was hidden, and isVisibleTo whether it would show
  // together with the frame. Neither needs the frame to be on screen, so the toggle and its check
  // mark agree even before the frame is shown, when isVisible would give false.
  group
      .Add({.id = kToolOptionsBarCommand,
            .text = QStringLiteral("工具选项栏(&T)\tF9"),
            .shortcuts = {QStringLiteral("F9")},
            .run = [&frame] { frame.ToolOptionsBar()->setVisible(frame.ToolOptionsBar()->isHidden()); },
            .checked = [&frame] { return frame.ToolOptionsBar()->isVisibleTo(&frame); }})
      .Add({.id = kStatusBarCommand,
            .text = QStringLiteral("状态栏(&S)\tF10"),
            .shortcuts = {QStringLiteral("F10")},
            .run = [&frame] { frame.statusBar()->setVisible(frame.statusBar()->isHidden()); },
            .checked = [&frame] { return frame.statusBar()->isVisibleTo(&frame); }})
      .AddSeparator();

  // The zoom modes need an image in the active view and no tool at work.
  const auto ready = [&frame] {
    CLumaroView* active = frame.ActiveView();
    return !frame.GetWorkspace().toolHost.IsBusy() && active != nullptr && active->Document().HasImage() == 1;
  };
  // One row for each mode: the command's id, its text and the value given to SetZoomMode. The
  // texts are UTF-16 literals, hence fromUtf16 below.
  const struct {
    int id;
    const char16_t* text;
    int mode;
  } modes[] = {{kFitOnScreenCommand, u"满画布显示", kZoomFitOnScreen},
               {kActualPixelsCommand, u"实际像素", kZoomActualPixels},
               {kPrintSizeCommand, u"打印尺寸", kZoomPrintSize}};
  for (const auto& mode : modes) {
    // Copied out of the row, because the closure is kept after this local table is gone.
    const int zoomMode = mode.mode;
    group.Add({.id = mode.id,
               .text = QString::fromUtf16(mode.text),
               .run =
                   [&frame, zoomMode] {
                     // run tests the tool and the view itself instead of relying on enabled;
                     // without a view nothing happens.
                     if (frame.GetWorkspace().toolHost.IsBusy()) return;
                     if (CLumaroView* active = frame.ActiveView()) active->SetZoomMode(zoomMode);
                   },
               .enabled = ready});
  }
  return group;
}

}  // namespace lumaro
