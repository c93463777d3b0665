/*
 * Builds the two floating palettes and ties them to the main frame through callbacks that look up
 * the active view each time they run. Refreshes come from the workspace or from the MDI area's
 * queued activation signal, and RefreshPalettes moves the work to the palettes' thread when
 * needed. The palettes must exist before the workspace is given this object and must outlive that
 * registration.
 */
#include "app/DocumentPalettes.h"

#include <QAction>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QThread>

#include "app/CMainFrame.h"
#include "document/ImageDocument.h"
#include "ui/CLumaroView.h"
#include "ui/HistoryPalette.h"
#include "ui/LayersPalette.h"

namespace lumaro {
namespace {

// Screens smaller than 1024 x 768 take the palettes higher up.
bool SmallScreen(const QRect& screen) { return screen.width() < 1024 || screen.height() < 768; }

// The right-hand column of palettes: 224 pixels from the screen's right edge.
QPoint RightColumn(const QRect& screen, int y, int smallY) {
  // On a 1920 x 1080 screen at the origin, x is 1920 - 224 = 1696 and y is used; on 800 x 600, x
  // is 576 and smallY is used.
  return screen.topLeft() + QPoint(screen.width() - 224, SmallScreen(screen) ? smallY : y);
}

PaletteBindings BindingsOf(CMainFrame& frame) {
  PaletteBindings bindings;
  // Gives null when no view is active or HasImage() is not 1, so the palettes have to cope with
  // having no document.
  bindings.document = [&frame]() -> ImageDocument* {
    CLumaroView* view = frame.ActiveView();
    return view && view->Document().HasImage() == 1 ? &view->Document() : nullptr;
  };
  bindings.busy = [&frame] { return frame.GetWorkspace().toolHost.IsBusy(); };
  bindings.runCommand = [&frame](int id) {
    frame.UpdateCommands();
    frame.TriggerCommand(id);
  };
  bindings.fillMenu = [&frame](QMenu& menu) {
    frame.UpdateCommands();
    // A 0 marks a separator, and an id without an action is skipped.
    const int ids[] = {kDuplicateLayerCommand, kNewLayerCommand, 0, kLayerUpCommand, kLayerDownCommand};
    for (const int id : ids) {
      if (id == 0)
        menu.addSeparator();
      else if (QAction* action = frame.Command(id))
        menu.addAction(action);
    }
  };
  bindings.changed = [&frame] { frame.UpdateCommands(); };
  bindings.focusView = [&frame] {
    if (CLumaroView* view = frame.ActiveView()) {
      frame.activateWindow();
      view->TakeFocus();
    }
  };
  return bindings;
}

}  // namespace

DocumentPalettes::DocumentPalettes(CMainFrame& frame) : frame_(frame) {
  layers_ = new LayersPalette(BindingsOf(frame), &frame);
  history_ = new HistoryPalette(BindingsOf(frame), &frame);
  for (QDockWidget* palette : {static_cast<QDockWidget*>(history_), static_cast<QDockWidget*>(layers_)}) {
    frame.addDockWidget(Qt::RightDockWidgetArea, palette);
    palette->setFloating(true);
  }
  const QRect screen = frame.screen() ? frame.screen()->geometry() : QRect(0, 0, 1024, 768);
  layers_->move(screen.topLeft() + QPoint(800, 470));
  history_->move(RightColumn(screen, 327, 155));
  frame.Palettes().Add(history_, [](const QRect& area) { return RightColumn(area, 327, 155); });
  frame.Palettes().Add(layers_, [](const QRect& area) { return RightColumn(area, 478, 305); });

  // Another document window became active (or none is left): show it once the
  // frame has taken note of it.
  QObject::connect(frame.MdiArea(), &QMdiArea::subWindowActivated, layers_, [this] { RefreshPalettes(); },
                   Qt::QueuedConnection);
  frame.GetWorkspace().SetPalettes(this);
}

DocumentPalettes::~DocumentPalettes() {
  // The workspace lets go of this object first, so it no longer holds it while the palettes are
  // deleted.
  frame_.GetWorkspace().SetPalettes(nullptr);
  delete layers_;
  delete history_;
}

void DocumentPalettes::RefreshPalettes() {
  if (QThread::currentThread() != layers_->thread()) {
    // With layers_ as the context, Qt drops the queued call if that palette is deleted before it
    // runs.
    QMetaObject::invokeMethod(layers_, [this] { RefreshPalettes(); }, Qt::QueuedConnection);
    return;
  }
  layers_->Refresh();
  history_->Refresh();
}

}  // namespace lumaro
