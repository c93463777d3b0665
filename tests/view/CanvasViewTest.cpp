// The canvas view in the real main window: a document of three layers is
// shown, the renderer fills the tiles, and the grabbed view equals the
// flattened canvas at zoom 1, 0.25 and 4, with grey around the image; a
// picture whose pixels encode their own coordinates shows each screen pixel's
// document pixel at every zoom of the wheel; a tool gets each input with the
// view's geometry and draws its overlay on top.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QScrollBar>
#include <QStatusBar>
#include <QtTest>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "EditorStart.h"
#include "ScriptedPrompt.h"
#include "TempDirectory.h"
#include "app/CChildFrame.h"
#include "app/CLumaroApp.h"
#include "app/CLumaroDoc.h"
#include "app/CMainFrame.h"
#include "layers/LayerBuffer.h"
#include "selection/SelectionCommands.h"
#include "workspace/OutlineAnimation.h"
#include "platform/MonotonicClock.h"
#include "tools/Tool.h"
#include "tools/ToolHost.h"
#include "ui/CLumaroView.h"
#include "ui/StatusBarPanel.h"
#include "view/ZoomMath.h"

using namespace lumaro;

// Starts the whole editor once and checks its canvas view through real widgets, commands and
// grabbed pixels. The slots run in the order declared and share app_, and several work on the view
// that an earlier slot left active, so their order matters. The two Open helpers write pixels
// while rendering is paused and hand the document to the main frame; the checks then repaint until
// the view is complete and compare the grab with an expected picture. Slots that change the tool
// host's clock, tool or busy flag set them back, since later slots use the same host.
class CanvasViewTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void ShowsTheCompositeAtEachZoom();
  void EveryWheelZoomShowsEachPixelWhereItBelongs();
  void TheFirstPaintIsFittedWithoutWhite();
  void WheelZoomsAndNeverScrolls();
  void ZoomModeCommands();
  void UndoAndRedoCommands();
  void InactiveViewsShowTheirDisplayLayer();
  void KeysGrabAndDroppedFiles();
  void ToolsGetTheViewGeometryWithEachInput();
  void HandZoomAndEyedropperDriveTheView();
  void ShowsTheSelectionOutline();

 private:
  // Usable from initTestCase until cleanupTestCase resets app_.
  CMainFrame& Frame() { return *app_->MainFrame(); }
  CLumaroView* OpenStack(int width, int height);
  CLumaroView* OpenCoordinatePicture(int width, int height, int resolution);
  void CheckAgainstFlatten(CLumaroView* view);

  // Members are destroyed in reverse order, so the application goes before the prompt and the
  // locations it was started with.
  std::unique_ptr<testing::ScopedLocations> locations_;
  std::unique_ptr<testing::ScriptedPrompt> prompt_;
  std::unique_ptr<CLumaroApp> app_;
};

void CanvasViewTest::initTestCase() {
  // Locations and prompt are set up first because the application is started with them in place.
  locations_ = std::make_unique<testing::ScopedLocations>(true);
  prompt_ = std::make_unique<testing::ScriptedPrompt>();
  app_ = std::make_unique<CLumaroApp>(testing::EditorStartOptions(*locations_));
  QVERIFY(app_->InitInstance({}));
}

void CanvasViewTest::cleanupTestCase() {
  // The slots cleared the dirty mark of their documents, so closing the frame has no unsaved work
  // to ask about.
  Frame().close();
  app_.reset();
}

CLumaroView* CanvasViewTest::OpenStack(int width, int height) {
  auto document = std::make_unique<CLumaroDoc>(Frame().GetWorkspace());
  ImageDocument& image = document->Image();
  // CreateImage reports success as 1. The null result makes the caller's QVERIFY end its slot.
  if (image.CreateImage(Frame().GetWorkspace().NextDocumentNumber(), {width, height, 2834}) != 1) return nullptr;
  // A photo-like base, a half-transparent layer and a text layer on top.
  std::mt19937 random(3);
  // Keeps the renderer off the layers until the picture is whole; ResumeRendering below must match
  // it.
  image.PauseRendering();
  LayerManager& layers = image.Layers();
  LayerPtr base = layers.GetCurrentLayer();
  for (int y = 0; y < height; ++y) {
    StoreView row = base->MapRow(y);
    for (int x = 0; x < width; ++x) {
      uint8_t* p = row.data() + 4 * x;
      // Ramps across and down plus noise in the third byte: neighbouring pixels differ, so a
      // sample that is one pixel off shows as a mismatch.
      p[0] = uint8_t(x * 255 / width);
      p[1] = uint8_t(y * 255 / height);
      p[2] = uint8_t(random());
      p[3] = 100;
    }
  }
  // For 700 x 500 this layer is 350 x 250 at (140, 125), so the base stays visible around it and
  // both blended and plain areas are compared.
  LayerPtr middle = layers.AppendLayer(width / 2, height / 2, LayerType::Pixel);
  middle->FillColor(0x00FF8000, 60, 70, false);
  middle->SetPosition(width / 5, height / 4);
  LayerPtr text = layers.AppendLayer(width, height, LayerType::Text);
  text->color = 0x000000FF;
  for (int y = 0; y < height; y += 3) {
    StoreView row = text->MapCanvasRow(y);
    // The text layer holds one bit per pixel, highest bit first: x = 10 sets bit 0x20 of byte 1.
    // The start y % 7 shifts the dots from row to row.
    for (int x = y % 7; x < width; x += 5) row.data()[x >> 3] |= uint8_t(0x80 >> (x & 7));
  }
  image.ResumeRendering();
  // The frame takes over the document; from here on it is reached through the view.
  CChildFrame* child = Frame().ShowDocument(std::move(document));
  child->showMaximized();
  // Callers still wait for IsActiveView before they rely on the activation.
  Frame().MdiArea()->setActiveSubWindow(child);
  return child->View();
}

void CanvasViewTest::CheckAgainstFlatten(CLumaroView* view) {
  // The comma expression repaints on every poll and then asks whether the tiles are complete, for
  // up to 10 seconds.
  QTRY_VERIFY_WITH_TIMEOUT((view->viewport()->repaint(), view->Complete()), 10000);
  ImageDocument& image = view->Document();
  const QImage shown = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int width = image.Width();
  const int height = image.Height();
  // Rows are addressed through the stride for 24 bits per pixel, not through 3 * width, so any
  // padding at their end is skipped.
  const uint64_t stride = layer_buffer::Stride(width, 24);
  std::vector<uint8_t> flat(stride * height);
  QCOMPARE(image.Layers().FlattenToBuffer(flat.data(), flat.size(), 24, 1), 1);
  // Read after the grab, so this is the geometry the grabbed picture was painted with.
  const DisplayState& display = image.display;
  const float zoom = display.zoom;
  const CanvasRect rect = display.imageRect;
  // A gap to the left means the image is narrower than the view and stands centred; the scroll
  // position then does not count.
  const int scrollX = rect.left > 0 ? 0 : display.scrollX;
  const int scrollY = rect.top > 0 ? 0 : display.scrollY;
  int compared = 0;
  for (int py = 0; py < shown.height(); ++py)
    for (int px = 0; px < shown.width(); ++px) {
      const QRgb got = shown.pixel(px, py);
      if (!rect.Contains(px, py)) {
        QCOMPARE(got, qRgb(177, 177, 177));
        continue;
      }
      // Position within the scaled image: client x 10 with scroll 100 and no margin gives 110,
      // which is canvas column 27 at zoom 4 and 440 at zoom 0.25.
      const int dx = scrollX + px - rect.left;
      const int dy = scrollY + py - rect.top;
      // int(zoom) drops any fraction, so from 1 up this mapping is for whole zooms. Zooms in
      // between are checked with ShownDocumentPixel.
      const int x = zoom < 1.0f ? int(float(dx) / zoom) : dx / int(zoom);
      const int y = zoom < 1.0f ? int(float(dy) / zoom) : dy / int(zoom);
      // Rounding of the scaled size can leave a last column or row that maps just past the canvas.
      if (x >= width || y >= height) continue;
      const uint8_t* want = flat.data() + stride * y + 3 * x;
      // The flattened bytes are in the order blue, green, red.
      if (got != qRgb(want[2], want[1], want[0]))
        QFAIL(qPrintable(QStringLiteral("zoom %1 client %2,%3 canvas %4,%5").arg(zoom).arg(px).arg(py).arg(x).arg(y)));
      ++compared;
    }
  // Guards against passing without having compared anything: 700 x 500 at 25% still gives some
  // 21,000 pixels.
  QVERIFY(compared > 1000);
}

void CanvasViewTest::ShowsTheCompositeAtEachZoom() {
  CLumaroView* view = OpenStack(700, 500);
  QVERIFY(view);
  // The status pane read below belongs to the active view, so activation has to come first.
  QTRY_VERIFY(view->IsActiveView());
  view->SetZoom(1.0f);
  CheckAgainstFlatten(view);
  QCOMPARE(Frame().StatusPanel()->Pane(0)->text(), QStringLiteral("显示比率：100%"));
  view->SetZoom(0.25f);
  CheckAgainstFlatten(view);
  QCOMPARE(Frame().StatusPanel()->Pane(0)->text(), QStringLiteral("显示比率：25%"));
  view->SetZoom(4.0f);
  // At 400% the image is 2800 x 2000. Scrolled to 900 the view starts at canvas column 225, which
  // brings the scroll offsets into the comparison.
  view->horizontalScrollBar()->setValue(900);
  view->verticalScrollBar()->setValue(700);
  CheckAgainstFlatten(view);
  QCOMPARE(Frame().StatusPanel()->Pane(0)->text(), QStringLiteral("显示比率：400%"));
}

namespace {

// The colour that encodes document pixel (x, y): red and green the low bytes,
// blue the high nibbles (x < 4096, y < 4096).
uint32_t CoordinateColour(int x, int y) {
  // Pixel (3000, 1500) is (0xBB8, 0x5DC): red B8, green DC and blue 5B, with the high nibble of y
  // above that of x. Two different pixels below 4096 cannot share a colour.
  return uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | uint32_t((x >> 8) | (y >> 8) << 4);
}

// The document column (row) that display pixel d shows: below 100% a tile of
// 128 display pixels samples floor(i / z) from its first column
// floor(128 t / z); from 100% up display pixel d shows floor(d / z).
int ShownDocumentPixel(int d, float zoom) {
  if (zoom < 1.0f) {
    const int tile = d / 128;
    // The two parts are rounded down separately, which differs from rounding once. For d = 200 at
    // zoom 0.7: tile 1 starts at floor(182.86) = 182 and the remaining 72 give floor(102.86) =
    // 102, so column 284, while 200 / 0.7 would give 285.
    return int(std::floor(float(tile) * 128 / zoom)) + int(std::floor(float(d % 128) / zoom));
  }
  return int(std::floor(float(d) / zoom));
}

}  // namespace

CLumaroView* CanvasViewTest::OpenCoordinatePicture(int width, int height, int resolution) {
  auto document = std::make_unique<CLumaroDoc>(Frame().GetWorkspace());
  ImageDocument& image = document->Image();
  if (image.CreateImage(Frame().GetWorkspace().NextDocumentNumber(), {width, height, resolution}) != 1) return nullptr;
  image.PauseRendering();
  LayerPtr base = image.Layers().GetCurrentLayer();
  for (int y = 0; y < height; ++y) {
    // Stored rows run from the bottom up: the top row y = 0 of a picture 3000 high goes to row
    // 2999. Without the turn the colours would name mirrored rows.
    StoreView row = base->MapRow(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const uint32_t colour = CoordinateColour(x, y);
      uint8_t* p = row.data() + 4 * x;
      // Stored as blue, green, red, while the colour value has red on top.
      p[0] = uint8_t(colour);
      p[1] = uint8_t(colour >> 8);
      p[2] = uint8_t(colour >> 16);
      p[3] = 100;
    }
  }
  image.ResumeRendering();
  CChildFrame* child = Frame().ShowDocument(std::move(document));
  child->showMaximized();
  Frame().MdiArea()->setActiveSubWindow(child);
  return child->View();
}

void CanvasViewTest::EveryWheelZoomShowsEachPixelWhereItBelongs() {
  // 1500 pixels per metre: print size is 188%, a zoom between whole numbers.
  CLumaroView* view = OpenCoordinatePicture(4000, 3000, 1500);
  QVERIFY(view);
  QTRY_VERIFY(view->IsActiveView());
  ImageDocument& image = view->Document();
  const QPoint centre = view->viewport()->rect().center();
  // One notch at the middle of the view with no button held; a negative delta zooms in.
  const auto wheel = [&](int delta) {
    QWheelEvent event(centre, view->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &event);
  };
  // Each step is checked at a scroll position inside the picture that no tile
  // boundary lines up with.
  QStringList faults;
  const auto check = [&](const QString& step) {
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum() / 3 + 37);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2 + 11);
    // A failure is noted and the run goes on, so one run lists every zoom that went wrong and not
    // just the first.
    if (!QTest::qWaitFor([&] { return view->viewport()->repaint(), view->Complete(); }, 10000)) {
      faults << step + QStringLiteral(": never complete");
      return;
    }
    const QImage shown = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Read after the wait and the grab, so scroll position and rectangle belong to the pixels
    // compared.
    const DisplayState& display = image.display;
    const CanvasRect rect = display.imageRect;
    const int scrollX = rect.left > 0 ? 0 : display.scrollX;
    const int scrollY = rect.top > 0 ? 0 : display.scrollY;
    int wrong = 0;
    QString first;
    for (int py = 0; py < shown.height(); ++py)
      for (int px = 0; px < shown.width(); ++px) {
        // Drops the alpha byte that an RGB32 pixel carries, as the wanted colours have none.
        const QRgb got = shown.pixel(px, py) & 0xFFFFFF;
        uint32_t want = 0xB1B1B1;  // grey around the image
        if (rect.Contains(px, py)) {
          const int x = ShownDocumentPixel(scrollX + px - rect.left, display.zoom);
          const int y = ShownDocumentPixel(scrollY + py - rect.top, display.zoom);
          // The scaled image may end in part of a pixel, which maps past the last column or row.
          if (x >= image.Width() || y >= image.Height()) continue;
          want = CoordinateColour(x, y);
        }
        // The counter goes up for each wrong pixel, but the text is made for the first one alone.
        if (got != want && wrong++ == 0)
          first = QStringLiteral(" (first at client %1,%2: %3 for %4)")
                      .arg(px).arg(py).arg(got, 6, 16, QLatin1Char('0')).arg(want, 6, 16, QLatin1Char('0'));
      }
    if (wrong > 0) faults << step + QStringLiteral(": %1 pixels wrong").arg(wrong) + first;
  };
  view->SetZoomMode(kZoomActualPixels);
  check(QStringLiteral("100%"));
  for (int delta : {-120, 120}) {
    view->SetZoomMode(kZoomActualPixels);
    // 0 is no zoom the view can have, so the loop runs at least once. It ends when a notch no
    // longer changes the zoom, that is, at the limit in this direction.
    float before = 0;
    while (view->Zoom() != before) {
      before = view->Zoom();
      wheel(delta);
      // At the limit the zoom is unchanged and was already checked in the round before.
      if (view->Zoom() != before) check(QStringLiteral("wheel to %1").arg(double(view->Zoom())));
    }
  }
  view->SetZoomMode(kZoomFitOnScreen);
  check(QStringLiteral("fit on screen %1").arg(double(view->Zoom())));
  // The zoom tool's clicks (steps of 1.1 about the pointer) from fit on screen.
  for (const bool in : {true, false}) {
    view->SetZoomMode(kZoomFitOnScreen);
    float before = 0;
    // Ends at the zoom limit like the loop above; 40 steps are the upper bound should the zoom
    // keep changing.
    for (int step = 0; step < 40 && view->Zoom() != before; ++step) {
      before = view->Zoom();
      // Away from the centre, so that the point zoomed about differs from the middle of the view.
      view->ZoomStepAt({centre.x() + 13, centre.y() - 7}, in);
      if (view->Zoom() != before) check(QStringLiteral("zoom tool to %1").arg(double(view->Zoom())));
    }
  }
  // Zooms that a drawn zoom rectangle or a typed value gives: anywhere between the steps.
  for (const float zoom : {4.15f, 3.3333333f, 2.5f, 1.37f, 0.7312f, 0.41517f, 7.77f, 11.9f}) {
    view->ZoomAt(zoom, 1234.5, 987.25, {centre.x(), centre.y()});
    check(QStringLiteral("zoom %1").arg(double(view->Zoom())));
  }
  view->SetZoomMode(kZoomPrintSize);
  QCOMPARE(ZoomPercent(view->Zoom()), 188);
  check(QStringLiteral("print size %1").arg(double(view->Zoom())));
  // Checked after all the zooms have run, with one line for each faulty step.
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
  // Closes without the save question. The stack opened by the first slot becomes the active view
  // again, which later slots build on.
  image.SetDirty(0);
  Frame().MdiArea()->currentSubWindow()->close();
}

void CanvasViewTest::TheFirstPaintIsFittedWithoutWhite() {
  // A large picture without a white pixel: before its first paint there is
  // nothing to scroll, and the first paint shows it fitted, with grey where
  // tiles are still to come.
  CLumaroView* view = OpenCoordinatePicture(4000, 3000, 2834);
  QVERIFY(view);
  // Checked before the grab, because the grab is what makes the view paint for the first time.
  QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
  QCOMPARE(view->verticalScrollBar()->maximum(), 0);
  // Grabbed at once, without waiting for Complete: the state with tiles still to come is the one
  // of interest.
  const QImage first = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QSize client = view->viewport()->size();
  // The zoom is read after the grab, since the first paint is what fits the picture.
  QCOMPARE(view->Zoom(), FitZoom(client.width(), client.height(), 4000, 3000));
  QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
  int white = 0;
  for (int y = 0; y < first.height(); ++y)
    for (int x = 0; x < first.width(); ++x) white += (first.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
  QCOMPARE(white, 0);
  view->Document().SetDirty(0);
  Frame().MdiArea()->currentSubWindow()->close();
}

void CanvasViewTest::WheelZoomsAndNeverScrolls() {
  CLumaroView* view = Frame().ActiveView();
  QVERIFY(view);
  view->SetZoom(1.0f);
  view->horizontalScrollBar()->setValue(0);
  const QPoint centre = view->viewport()->rect().center();
  for (int i = 0; i < 5; ++i) {
    QWheelEvent wheel(centre, view->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
  }
  // Five notches of 1.1 from 100%: 1.1 to the fifth is 1.6105, shown as 161%.
  QCOMPARE(Frame().StatusPanel()->Pane(0)->text(), QStringLiteral("显示比率：161%"));
  QCOMPARE(view->verticalScrollBar()->value(), 0);
  // The same wheel with the left button held is ignored, so the percentage stays.
  QWheelEvent held(centre, view->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::LeftButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view->viewport(), &held);
  QCOMPARE(Frame().StatusPanel()->Pane(0)->text(), QStringLiteral("显示比率：161%"));
}

void CanvasViewTest::ZoomModeCommands() {
  CLumaroView* view = Frame().ActiveView();
  QVERIFY(view);
  QAction* actual = Frame().Command(kActualPixelsCommand);
  QAction* fit = Frame().Command(kFitOnScreenCommand);
  QVERIFY(actual && fit && Frame().Command(kPrintSizeCommand));
  QCOMPARE(actual->text(), QStringLiteral("实际像素"));
  // The enabled state of the actions is brought up to date by this call, so it comes before each
  // check of isEnabled.
  Frame().UpdateCommands();
  QVERIFY(fit->isEnabled());
  fit->trigger();
  const QSize client = view->viewport()->size();
  // 700 x 500 is the stack from the first slot. The smaller ratio fits both sides: a client of
  // 1050 x 600 gives 1.5 and 1.2, so 1.2.
  const float expected = std::min(float(client.width()) / 700.0f, float(client.height()) / 500.0f);
  QCOMPARE(view->Zoom(), std::clamp(expected, 0.05f, 8.0f));
  actual->trigger();
  QCOMPARE(view->Zoom(), 1.0f);
  // Centred: the scroll position is half the overflow.
  QCOMPARE(view->horizontalScrollBar()->value(), std::max(0, (700 - client.width()) / 2));
  // Stands in for a tool in the middle of its work. It must go back to 0, or the commands would
  // stay disabled for the slots that follow.
  Frame().GetWorkspace().toolHost.busy.store(1);
  Frame().UpdateCommands();
  QVERIFY(!actual->isEnabled());
  Frame().GetWorkspace().toolHost.busy.store(0);
  Frame().UpdateCommands();
  QVERIFY(actual->isEnabled());
}

void CanvasViewTest::UndoAndRedoCommands() {
  CLumaroView* view = Frame().ActiveView();
  QVERIFY(view);
  view->SetZoom(1.0f);
  ImageDocument& image = view->Document();
  QAction* undo = Frame().Command(kUndoCommand);
  QAction* back = Frame().Command(kStepBackCommand);
  QAction* forward = Frame().Command(kStepForwardCommand);
  QVERIFY(undo && back && forward);
  Frame().UpdateCommands();
  QVERIFY(!undo->isEnabled());  // only the opening state
  // An edit: the current (top) layer painted black.
  LayerManager& layers = image.Layers();
  // The order counts: pause, take the layer from BeginEdit, paint it, let EndEdit record the state
  // under its name, ask for the rebuild and only then end the pause, so the renderer starts from
  // the finished edit.
  image.PauseRendering();
  LayerPtr copy = layers.BeginEdit();
  QVERIFY(copy);
  copy->FillColor(0x000000, 100, 100, false);
  layers.EndEdit(1, QStringLiteral("填充"));
  image.RequestRebuild();
  image.EndRenderPause();
  Frame().UpdateCommands();
  // The opening state and the fill. The state index counts from 1, so 2 is the newest.
  QCOMPARE(image.GetHistory().GetStateCount(), 2);
  QVERIFY(undo->isEnabled());
  QCOMPARE(undo->text(), QStringLiteral("撤消\tCtrl+Z"));
  QVERIFY(back->isEnabled());
  QVERIFY(!forward->isEnabled());
  CheckAgainstFlatten(view);

  undo->trigger();
  QCOMPARE(image.GetHistory().GetCurrentStateIndex(), 1);
  // The one command switches between undo and redo: after an undo its text offers the redo, and
  // triggering it again further down returns to state 2.
  QCOMPARE(undo->text(), QStringLiteral("重做\tCtrl+Z"));
  QVERIFY(!back->isEnabled());
  QVERIFY(forward->isEnabled());
  CheckAgainstFlatten(view);  // the picture before the edit

  forward->trigger();
  QCOMPARE(image.GetHistory().GetCurrentStateIndex(), 2);
  CheckAgainstFlatten(view);
  // Stepping back does not go round in a circle as undo does: it moves one state towards the
  // opening state.
  back->trigger();
  QCOMPARE(image.GetHistory().GetCurrentStateIndex(), 1);
  undo->trigger();  // redo
  QCOMPARE(image.GetHistory().GetCurrentStateIndex(), 2);

  // While a tool is busy the commands do nothing.
  Frame().GetWorkspace().toolHost.busy.store(1);
  // UpdateCommands was not called after the flag was set, so the action may still be enabled; the
  // command itself has to look at the flag.
  undo->trigger();
  QCOMPARE(image.GetHistory().GetCurrentStateIndex(), 2);
  Frame().GetWorkspace().toolHost.busy.store(0);
  image.SetDirty(0);  // closes without the save question
}

void CanvasViewTest::InactiveViewsShowTheirDisplayLayer() {
  CLumaroView* first = Frame().ActiveView();
  QVERIFY(first);
  first->SetZoom(1.0f);
  // Makes sure the picture is right while the window is active, so a later mismatch comes from
  // losing the activation.
  CheckAgainstFlatten(first);
  CLumaroView* second = OpenStack(300, 200);
  QVERIFY(second);
  QTRY_VERIFY(second->IsActiveView());
  QVERIFY(!first->IsActiveView());
  // The document carries its own flag for being the active one, and it has to follow the window.
  QCOMPARE(first->Document().active.load(), 0);
  // The inactive window keeps its picture, composed into its display layer.
  CheckAgainstFlatten(first);
  CheckAgainstFlatten(second);
  // Both windows stay open. The slots up to the outline test work on this 300 x 200 view, which is
  // now the active one.
  second->Document().SetDirty(0);
  first->Document().SetDirty(0);
}

void CanvasViewTest::KeysGrabAndDroppedFiles() {
  CLumaroView* view = Frame().ActiveView();
  QVERIFY(view && view->IsActiveView());
  // While text is edited the view takes every key before the menu shortcuts,
  // except copy, paste and cut.
  struct Case {
    bool textInput;
    Qt::Key key;
    bool taken;
  };
  for (const Case& c : {Case{true, Qt::Key_Z, true}, Case{true, Qt::Key_A, true}, Case{true, Qt::Key_C, false},
                        Case{true, Qt::Key_V, false}, Case{true, Qt::Key_X, false}, Case{false, Qt::Key_Z, false}}) {
    view->SetTextInput(c.textInput);
    // Qt sends ShortcutOverride before it looks for a shortcut; a widget that accepts it gets the
    // key as an ordinary press instead.
    QKeyEvent key(QEvent::ShortcutOverride, c.key, Qt::ControlModifier);
    // Qt events start out accepted. Without this a key the view passes over would look as if it
    // had been taken.
    key.ignore();
    QApplication::sendEvent(view, &key);
    QCOMPARE(key.isAccepted(), c.taken);
  }
  // Left on, the view would keep taking keys as text in the slots that follow.
  view->SetTextInput(false);

  // A mouse grab that ends with no window holding the mouse ends a frame drag.
  Workspace& workspace = Frame().GetWorkspace();
  workspace.SetFrameDragging(true);
  QEvent ungrab(QEvent::UngrabMouse);
  QApplication::sendEvent(view->viewport(), &ungrab);
  QVERIFY(!workspace.FrameDragging());

  // Files dragged over the view are the main frame's to open: the view lets
  // them pass and the frame takes them.
  QMimeData files;
  // The file need not exist: just the entering of the drag is sent, and nothing is dropped or
  // opened.
  files.setUrls({QUrl::fromLocalFile(QStringLiteral("/nonexistent/picture.png"))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &enter);
  QVERIFY(enter.isAccepted());
}

namespace {

// Notes what reaches it and paints one solid square over the canvas.
class NotingTool : public Tool {
 public:
  // For mouse input flags holds the input flags; for keys it holds the key code, and image stays
  // at its default.
  struct Noted {
    std::string what;
    int flags = 0;
    PixelPoint image;
  };
  bool Press(const ToolInput& input) override {
    Note("press", input);
    return true;
  }
  void Move(const ToolInput& input) override { Note("move", input); }
  bool Release(const ToolInput& input) override {
    Note("release", input);
    return false;
  }
  bool KeyDown(const ToolKey& key, bool busy) override {
    noted.push_back({busy ? "down (busy)" : "down", key.key, {}});
    return false;
  }
  bool Character(const ToolKey& key) override {
    noted.push_back({"char", key.key, {}});
    return false;
  }
  void DrawOverlay(OverlayPainter& painter, const CanvasViewGeometry& view) override {
    // Kept so the test can compare the geometry given for drawing with the view's own state.
    overlayView = view;
    painter.SetPen(OverlayPen{OverlayInk::Solid, 0x00123456, 1, false});
    painter.FillRectangle({3, 3, 8, 8});
  }
  std::vector<Noted> noted;
  CanvasViewGeometry overlayView;
  ImageDocument* document = nullptr;  // the view's: every input must name it

 private:
  void Note(const char* what, const ToolInput& input) {
    noted.push_back({what, input.flags, input.ImagePoint()});
    // The suffix makes the comparison of the texts fail when an input names another document.
    if (input.view.document != document) noted.back().what += " (other document)";
  }
};

}  // namespace

void CanvasViewTest::ToolsGetTheViewGeometryWithEachInput() {
  CLumaroView* view = Frame().ActiveView();
  QVERIFY(view && view->IsActiveView());
  ToolHost& host = Frame().GetWorkspace().toolHost;
  auto owned = std::make_unique<NotingTool>();
  // Taken before the pointer is moved into the registry, which owns the tool from then on. The
  // reference may be used until the tool is unregistered at the end.
  NotingTool& tool = *owned;
  tool.document = &view->Document();
  host.Tools().Register(kMeasureTool, std::move(owned));
  host.currentTool = kMeasureTool;
  // Well past the click guard of the view's activation.
  host.SetClock([] { return MonotonicMilliseconds() + 1000; });

  // 400 %, scrolled by 100, 60: document pixels 25, 15 at the client corner.
  view->SetZoom(4.0f);
  view->horizontalScrollBar()->setValue(100);
  view->verticalScrollBar()->setValue(60);
  // A scroll bar silently limits its value to its range. Reading it back makes sure the expected
  // document pixels below start from 100 and 60.
  QCOMPARE(view->horizontalScrollBar()->value(), 100);
  QCOMPARE(view->verticalScrollBar()->value(), 60);
  QWidget* client = view->viewport();
  // With the scroll added, x is (100 + 10) / 4 = 27.5 and y is (60 + 21) / 4 = 20.25, so the tool
  // must see (28, 21).
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 21), client->mapToGlobal(QPointF(10, 21)), Qt::LeftButton,
                    Qt::LeftButton, Qt::ShiftModifier);
  // As Qt reports a move: no button caused it, and the left one is in the set of held buttons,
  // where the flags come from.
  QMouseEvent move(QEvent::MouseMove, QPointF(16, 4), client->mapToGlobal(QPointF(16, 4)), Qt::NoButton,
                   Qt::LeftButton, Qt::ControlModifier);
  // The left button is no longer among the held ones, so the expected flags are 0.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(17, 4), client->mapToGlobal(QPointF(17, 4)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  for (QMouseEvent* event : {&press, &move, &release}) QApplication::sendEvent(client, event);
  // One key press gives two notes: the key code, Key_A = 65, and then the character 'a' = 97.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QApplication::sendEvent(view, &key);

  struct Want {
    const char* what;
    int flags;
    PixelPoint image;
  };
  const Want wanted[] = {{"press", kInputLeftButton | kInputShift, {28, 21}},  // 2.5 and 5.25 round up
                         {"move", kInputLeftButton | kInputCtrl, {29, 16}},
                         {"release", 0, {30, 16}},                             // 4.25 rounds up
                         {"down", Qt::Key_A, {}},
                         {"char", 'a', {}}};
  // Compared first so that the loop cannot read past the end of the notes.
  QCOMPARE(tool.noted.size(), std::size(wanted));
  for (size_t i = 0; i < std::size(wanted); ++i) {
    QCOMPARE(tool.noted[i].what, std::string(wanted[i].what));
    QCOMPARE(tool.noted[i].flags, wanted[i].flags);
    QVERIFY(tool.noted[i].image == wanted[i].image);
  }

  // The overlay is drawn over the canvas in client pixels.
  const QImage shown = client->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The pen 0x00123456 is blue 12, green 34, red 56. The square covers 3 to 7 in both directions,
  // so (8, 8) is already outside.
  QCOMPARE(shown.pixel(3, 3), qRgb(0x56, 0x34, 0x12));
  QCOMPARE(shown.pixel(7, 7), qRgb(0x56, 0x34, 0x12));
  QVERIFY(shown.pixel(8, 8) != qRgb(0x56, 0x34, 0x12));
  QVERIFY(tool.overlayView.document == &view->Document());
  QCOMPARE(tool.overlayView.zoom, 4.0f);
  QCOMPARE(tool.overlayView.clientWidth, client->width());
  QVERIFY(tool.overlayView.visibleRect == view->Document().display.visibleRect);

  // Takes the noting tool out and goes back to the hand, which the next slot expects to find as
  // the current tool.
  host.Tools().Register(kMeasureTool, nullptr);
  host.currentTool = kHandTool;
  host.SetClock(MonotonicMilliseconds);
}

void CanvasViewTest::HandZoomAndEyedropperDriveTheView() {
  CLumaroView* view = Frame().ActiveView();
  QVERIFY(view && view->IsActiveView());
  ToolHost& host = Frame().GetWorkspace().toolHost;
  // A second ahead of the real clock, as in the slot before, so the first press is not taken for
  // the click that activates the view.
  host.SetClock([] { return MonotonicMilliseconds() + 1000; });
  QWidget* client = view->viewport();
  // button is the one that changed, held the ones down after the event: none are held on a
  // release.
  const auto send = [client](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), client->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(client, &event);
  };

  // The hand after start-up: the picture follows the pointer.
  QCOMPARE(host.CurrentTool(), int(kHandTool));
  view->SetZoom(8.0f);
  // 300 x 200 at 800% is 2400 x 1600; the drag needs room to scroll or the values below would be
  // cut off.
  QVERIFY(view->horizontalScrollBar()->maximum() > 100 && view->verticalScrollBar()->maximum() > 100);
  view->horizontalScrollBar()->setValue(50);
  view->verticalScrollBar()->setValue(40);
  send(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, {60, 70}, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, {60, 70}, Qt::LeftButton, Qt::NoButton);
  // The pointer goes 40 left and 30 up and the picture with it, so the scroll position grows: 50 +
  // 40 = 90 and 40 + 30 = 70.
  QCOMPARE(view->horizontalScrollBar()->value(), 90);
  QCOMPARE(view->verticalScrollBar()->value(), 70);
  QVERIFY(!host.IsBusy());

  // A zoom click: three steps about the pointer, the document point under it stays.
  QCOMPARE(host.SelectTool(kZoomTool), 1);
  view->SetZoom(4.0f);
  view->horizontalScrollBar()->setValue(200);
  view->verticalScrollBar()->setValue(40);
  const QPoint point(client->width() / 2 + 17, client->height() / 2 - 9);
  const PixelPoint under = view->Geometry().ClientToImage({point.x(), point.y()});
  send(QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
  // Three steps of 1.1 from 400%: 4 x 1.331 = 5.324.
  QCOMPARE(Frame().StatusPanel()->Pane(0)->text(), QStringLiteral("显示比率：532%"));
  const PixelPoint after = view->Geometry().ClientToImage({point.x(), point.y()});
  // ClientToImage gives whole pixels and the scroll position is whole too, so the point may end up
  // one pixel off.
  QVERIFY(std::abs(after.x - under.x) <= 1 && std::abs(after.y - under.y) <= 1);

  // The eyedropper takes what the screen shows, the grey around the picture too.
  QCOMPARE(host.SelectTool(kEyedropperTool), 1);
  // The tiles must be in place first, or the grab and the later click could see different colours.
  QTRY_VERIFY_WITH_TIMEOUT((view->viewport()->repaint(), view->Complete()), 10000);
  const QImage shown = client->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb at = shown.pixel(30, 30);
  send(QEvent::MouseButtonPress, {30, 30}, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, {30, 30}, Qt::LeftButton, Qt::NoButton);
  // The tool host keeps colours as 0x00BBGGRR, so the channels of the QRgb are packed the other
  // way round.
  QCOMPARE(host.Foreground(), uint32_t(qRed(at) | qGreen(at) << 8 | qBlue(at) << 16));
  // The picture shrinks to 15 x 10 pixels in the middle of the view, so client (1, 1) lies in the
  // grey, 177 or 0xB1 in each channel.
  view->SetZoom(0.05f);
  send(QEvent::MouseButtonPress, {1, 1}, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, {1, 1}, Qt::LeftButton, Qt::NoButton);
  QCOMPARE(host.Foreground(), 0xB1B1B1u);

  // Gives up the grey picked above, so the colours are the default ones again for later slots.
  host.ResetColors();
  QCOMPARE(host.SelectTool(kHandTool), 1);
  host.SetClock(MonotonicMilliseconds);
}

// Select all: the view draws black and white ants along the image's edge at
// 100% and at 25%, and the next tick of the animation moves them.
void CanvasViewTest::ShowsTheSelectionOutline() {
  CLumaroView* view = OpenStack(300, 200);
  QVERIFY(view);
  QTRY_VERIFY(view->IsActiveView());
  ImageDocument& image = view->Document();
  QVERIFY(SelectAll(image));
  for (const float zoom : {1.0f, 0.25f}) {
    view->SetZoom(zoom);
    // Taken after the zoom is set, since the image rectangle changes with it.
    const CanvasRect shown = image.display.imageRect;
    // Positions count from the image's top left corner on the screen, so the same points serve
    // both zooms.
    const auto ant = [&](const QImage& grab, int x, int y) {
      const QRgb c = grab.pixel(shown.left + x, shown.top + y);
      return c == qRgb(0, 0, 0) || c == qRgb(255, 255, 255);
    };
    QImage grab;
    // Each poll repaints and grabs again; the grab that met the condition is the one examined
    // below. The points lie on the top and left edges.
    QTRY_VERIFY_WITH_TIMEOUT((view->viewport()->repaint(), grab = view->viewport()->grab().toImage(),
                              view->Complete() && ant(grab, 0, 0) && ant(grab, 5, 0) && ant(grab, 0, 7)),
                             10000);
    // Inside the image the picture itself shows, so the ants are confined to the edge.
    QVERIFY(!ant(grab, 5, 5));
    int black = 0;
    for (int x = 0; x < shown.Width(); ++x) black += grab.pixel(shown.left + x, shown.top) == qRgb(0, 0, 0);
    // Roughly half of the top edge is black: at 25% the image is 75 wide, so between 26 and 49
    // pixels. All black or all white would mean no dashes.
    QVERIFY(black > shown.Width() / 3 && black < 2 * shown.Width() / 3);
  }
  Workspace& workspace = Frame().GetWorkspace();
  workspace.SetApplicationActive(true);
  const int phase = workspace.AntsPhase();
  QVERIFY(AdvanceAnts(workspace));
  // A tick takes 2 off the phase and starts again at 100 below zero: 100 goes to 98, and 0 goes to
  // 100.
  QCOMPARE(workspace.AntsPhase(), phase - 2 < 0 ? 100 : phase - 2);
  QVERIFY(Deselect(image));
  image.SetDirty(0);  // closing asks nothing
}

// Creates the QApplication before the slots run, so initTestCase can build the editor inside it.
QTEST_MAIN(CanvasViewTest)
#include "CanvasViewTest.moc"
