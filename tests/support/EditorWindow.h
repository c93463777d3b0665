#pragma once
// The real main window for widget tests (offscreen): started without the
// start-up wait, with one new document of a given size, and the helpers the
// menu tests share — running a dialog opened by a menu item, and reading a
// pixel of the current layer.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QTimer>
#include <QtTest>
#include <array>
#include <cstring>
#include <functional>
#include <memory>

#include "EditorStart.h"
#include "ScriptedPrompt.h"
#include "TempDirectory.h"
#include "app/CChildFrame.h"
#include "app/CLumaroApp.h"
#include "app/CLumaroDoc.h"
#include "app/CMainFrame.h"
#include "document/ImageDocument.h"
#include "store/StoreView.h"
#include "ui/CLumaroView.h"

namespace lumaro::testing {

class EditorWindow {
 public:
  // Starts the editor with its main window active; false when it did not start.
  bool Start() {
    locations_ = std::make_unique<ScopedLocations>(true);
    prompt_ = std::make_unique<ScriptedPrompt>();
    app_ = std::make_unique<CLumaroApp>(EditorStartOptions(*locations_));
    if (!app_->InitInstance({})) return false;
    Frame().activateWindow();
    return QTest::qWaitForWindowActive(&Frame());
  }
  // A new white document of width x height in a maximized window, made the active one.
  CLumaroView* OpenDocument(int width, int height) {
    auto document = std::make_unique<CLumaroDoc>(Frame().GetWorkspace());
    if (document->Image().CreateImage(Frame().GetWorkspace().NextDocumentNumber(), {width, height, 2834}) != 1)
      return nullptr;
    CChildFrame* child = Frame().ShowDocument(std::move(document));
    child->showMaximized();
    Frame().MdiArea()->setActiveSubWindow(child);
    return child->View();
  }
  void Close() {
    Frame().close();
    app_.reset();
  }

  CMainFrame& Frame() { return *app_->MainFrame(); }
  ScriptedPrompt& Prompt() { return *prompt_; }

 private:
  std::unique_ptr<ScopedLocations> locations_;
  std::unique_ptr<ScriptedPrompt> prompt_;
  std::unique_ptr<CLumaroApp> app_;
};

// Runs act on the dialog with this id once it shows, after item is
// triggered. A dialog that act leaves open is cancelled.
inline void WithDialog(QObject* owner, QAction* item, int dialogId, const std::function<void(QDialog&)>& act) {
  auto* timer = new QTimer(owner);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, owner, [timer, dialogId, act] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || dialog->objectName() != QString::number(dialogId) || !dialog->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(*dialog);
    if (dialog->isVisible()) dialog->reject();
  });
  timer->start();
  item->trigger();
}

// B, G, R, A of the current layer at a canvas point.
inline std::array<uint8_t, 4> CurrentLayerPixel(ImageDocument& document, int x, int y) {
  const LayerPtr layer = document.Layers().GetCurrentLayer();
  StoreView row = layer->MapCanvasRow(y);
  std::array<uint8_t, 4> out{};
  if (row) std::memcpy(out.data(), row.data() + 4 * (x - layer->x), 4);
  return out;
}

}  // namespace lumaro::testing
