// Long pixel work in the real main window (offscreen): the work runs on a
// worker thread held at a latch while this thread goes on painting the
// palettes and the progress; input that comes meanwhile is dropped, a close
// is refused, Esc stops the work and leaves the layer and the history as they
// were, and a message box the work asks for is answered.
#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QProgressBar>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "EditorWindow.h"
#include "app/DocumentPalettes.h"
#include "app/commands/CommandIds.h"
#include "history/History.h"
#include "platform/MessagePrompt.h"
#include "ui/HistoryPalette.h"
#include "ui/LayersPalette.h"
#include "ui/LongWorkLoop.h"
#include "ui/QtMessagePrompt.h"
#include "ui/StatusBarPanel.h"
#include "ui/ToneDialogs.h"

using namespace lumaro;

namespace {

// The frame services of the window with a latch before the work: `hold`
// runs on the worker thread first.
class HeldFrame : public FrameServices {
 public:
  explicit HeldFrame(FrameServices& real) : real_(real) {}
  void SetStatusText(const QString& text) override { real_.SetStatusText(text); }
  void SetHintText(const QString& text) override { real_.SetHintText(text); }
  void BeginProgress(int total) override { real_.BeginProgress(total); }
  void StepProgress() override { real_.StepProgress(); }
  void EndProgress() override { real_.EndProgress(); }
  void BeginWaitCursor() override { real_.BeginWaitCursor(); }
  void EndWaitCursor() override { real_.EndWaitCursor(); }
  WorkEnd RunLongWork(const std::function<void(const WorkStop& stop)>& work) override {
    ++runs;
    return real_.RunLongWork([&](const WorkStop& stop) {
      if (hold) hold(stop);
      work(stop);
    });
  }

  std::function<void(const WorkStop& stop)> hold;
  int runs = 0;

 private:
  FrameServices& real_;
};

// Waits on the worker until condition holds; false after 10 seconds.
bool WaitFor(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Runs act once on the user-interface thread after the worker has called
// Go(). The thread polls with a timer of its own, so nothing the test makes
// is handed between the threads but the atomic flag.
class GuiStep {
 public:
  explicit GuiStep(std::function<void()> act) : act_(std::move(act)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (!go_.load()) return;
      timer_.stop();
      act_();
    });
    timer_.start(2);
  }
  void Go() { go_.store(true); }

 private:
  std::function<void()> act_;
  std::atomic<bool> go_{false};
  QTimer timer_;
};

// Counts the paint events of some widgets, on the user-interface thread.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(std::function<void(QObject*)> painted) : painted_(std::move(painted)) {
    qApp->installEventFilter(this);
  }
  ~PaintWatch() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted_(watched);
    return false;
  }

 private:
  std::function<void(QObject*)> painted_;
};

}  // namespace

class LongWorkTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void cleanupTestCase();
  void palettesPaintDuringWork();
  void inputHeldBackAndEscStops_data();
  void inputHeldBackAndEscStops();
  void messageDuringWorkIsAnswered();

 private:
  CMainFrame& Frame() { return editor_.Frame(); }
  ImageDocument& Document() { return view_->Document(); }
  LayersPalette& Layers() { return Frame().DocumentPaletteWindows().Layers(); }
  HistoryPalette& HistoryWindow() { return Frame().DocumentPaletteWindows().History(); }
  int OpenWindows() { return int(Frame().MdiArea()->subWindowList().size()); }
  uint32_t Shown(int x, int y) { return view_->ScreenColour(view_->Geometry().ImageToClient({x, y}), 1); }
  std::vector<uint8_t> LayerPixels() {
    const LayerPtr layer = Document().Layers().GetCurrentLayer();
    std::vector<uint8_t> pixels;
    for (int y = layer->y; y < layer->y + layer->height; ++y) {
      StoreView row = layer->MapCanvasRow(y);
      if (row) pixels.insert(pixels.end(), row.data(), row.data() + 4 * int64_t(layer->width));
    }
    return pixels;
  }

  testing::EditorWindow editor_;
  CLumaroView* view_ = nullptr;
  std::unique_ptr<HeldFrame> held_;
};

void LongWorkTest::initTestCase() { QVERIFY(editor_.Start()); }

void LongWorkTest::init() {
  view_ = editor_.OpenDocument(200, 150);
  QVERIFY(view_);
  // A grey ramp from black at the left, so that every adjustment changes something.
  QVERIFY(Document().ChangeLayers([](LayerManager& layers) {
    const LayerPtr layer = layers.GetCurrentLayer();
    for (int y = 0; y < layer->height; ++y) {
      StoreView row = layer->MapCanvasRow(layer->y + y);
      if (!row) return false;
      for (int x = 0; x < layer->width; ++x) std::fill_n(row.data() + 4 * x, 3, uint8_t(x));
    }
    return true;
  }, false));
  held_ = std::make_unique<HeldFrame>(*Frame().StatusPanel());
  Frame().GetWorkspace().SetFrame(held_.get());
}

void LongWorkTest::cleanup() {
  Frame().GetWorkspace().SetFrame(Frame().StatusPanel());
  held_.reset();
  for (QMdiSubWindow* window : Frame().MdiArea()->subWindowList())
    if (auto* child = qobject_cast<CChildFrame*>(window); child && child->Document())
      child->Document()->Image().SetDirty(0);
  Frame().MdiArea()->closeAllSubWindows();
}

void LongWorkTest::cleanupTestCase() { editor_.Close(); }

void LongWorkTest::palettesPaintDuringWork() {
  QVERIFY(Layers().isVisible());
  QVERIFY(HistoryWindow().isVisible());
  QProgressBar* progress = Frame().StatusPanel()->Progress();
  std::atomic<bool> layersPainted{false}, historyPainted{false}, progressAt25{false}, waitCursor{false};
  PaintWatch watch([&](QObject* watched) {
    if (watched == &Layers()) layersPainted = true;
    if (watched == &HistoryWindow()) historyPainted = true;
    if (watched == progress && progress->value() == 25) progressAt25 = true;
  });
  bool allSeen = false;
  GuiStep repaint([&] {
    waitCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    Layers().update();
    HistoryWindow().update();
  });
  held_->hold = [&](const WorkStop&) {
    held_->BeginProgress(4);
    held_->StepProgress();
    repaint.Go();
    allSeen = WaitFor([&] { return layersPainted && historyPainted && progressAt25 && waitCursor; });
    held_->EndProgress();
  };
  const int rows = Document().GetHistory().GetStateCount();
  Frame().TriggerCommand(kInvertCommand);
  QCOMPARE(held_->runs, 1);
  QVERIFY2(allSeen, "the palettes and the progress were not painted while the work ran");
  QCOMPARE(Document().GetHistory().GetStateCount(), rows + 1);
  QCOMPARE(Document().GetHistory().RowName(rows + 1), QStringLiteral("反色"));
  QCOMPARE(testing::CurrentLayerPixel(Document(), 30, 30)[0], uint8_t{225});
  QVERIFY(!LongWorkLoop::Running());
  QVERIFY(!QApplication::overrideCursor());
}

void LongWorkTest::inputHeldBackAndEscStops_data() {
  QTest::addColumn<bool>("throughDialog");
  QTest::newRow("invert") << false;
  QTest::newRow("shadows/highlights, OK in its dialog") << true;
}

void LongWorkTest::inputHeldBackAndEscStops() {
  QFETCH(bool, throughDialog);
  const LayerPtr layer = Document().Layers().GetCurrentLayer();
  const std::vector<uint8_t> pixels = LayerPixels();
  const int rows = Document().GetHistory().GetStateCount();
  const int current = Document().GetHistory().GetCurrentStateIndex();
  const int layerCount = Document().Layers().GetLayerCount();
  const uint32_t usedBlocks = Document().Layers().Store().GetUsedCount();
  const int windows = OpenWindows();
  QTRY_COMPARE(Shown(30, 30), 0x1E1E1Eu);

  bool escSeen = false;
  GuiStep press([this] {
    // A click on "new layer", an undo by key, closes of the document and of
    // the editor, then Esc.
    QTest::mouseClick(Layers().Button(LayersPalette::kNewLayerCommand), Qt::LeftButton);
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &Frame();
    QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::postEvent(Frame().MdiArea()->activeSubWindow(), new QCloseEvent);
    QCoreApplication::postEvent(&Frame(), new QCloseEvent);
    QTimer::singleShot(0, [this] {
      QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &Frame();
      QTest::keyClick(focus, Qt::Key_Escape);
    });
  });
  held_->hold = [&](const WorkStop& stop) {
    press.Go();
    escSeen = WaitFor([&] { return stop.Wanted(); });
  };
  if (throughDialog) {
    testing::WithDialog(this, Frame().Command(kShadowsHighlightsCommand), ShadowsHighlightsDialog::kDialogId,
                        [this](QDialog& dialog) {
                          auto* shadows = dialog.findChild<QLineEdit*>(QStringLiteral("1014"));
                          shadows->selectAll();
                          QTest::keyClicks(shadows, QStringLiteral("80"));
                          QTRY_VERIFY(Shown(30, 30) != 0x1E1E1Eu);  // the preview
                          dialog.findChild<QAbstractButton*>(QStringLiteral("ok"))->click();
                        });
  } else {
    Frame().TriggerCommand(kInvertCommand);
  }
  QCOMPARE(held_->runs, 1);
  QVERIFY2(escSeen, "Esc did not reach the work");
  QVERIFY(!LongWorkLoop::Running());
  QCOMPARE(OpenWindows(), windows);
  QVERIFY(Frame().isVisible());
  QVERIFY(Document().Layers().GetCurrentLayer() == layer);
  QCOMPARE(Document().Layers().GetLayerCount(), layerCount);
  QVERIFY(LayerPixels() == pixels);
  QCOMPARE(Document().GetHistory().GetStateCount(), rows);
  QCOMPARE(Document().GetHistory().GetCurrentStateIndex(), current);
  QCOMPARE(Document().Layers().Store().GetUsedCount(), usedBlocks);
  QCOMPARE(Document().Layers().Store().CheckFile(), 1);
  QCOMPARE(Frame().StatusPanel()->Progress()->value(), 0);
  QVERIFY(!QApplication::overrideCursor());
  // The canvas shows the stored pixels, not the preview.
  QTRY_COMPARE(Shown(30, 30), 0x1E1E1Eu);
  // The commands work again: the same invert now goes through.
  held_->hold = nullptr;
  Frame().TriggerCommand(kInvertCommand);
  QCOMPARE(Document().GetHistory().RowName(Document().GetHistory().GetStateCount()), QStringLiteral("反色"));
}

void LongWorkTest::messageDuringWorkIsAnswered() {
  QtMessagePrompt boxes;
  InstallPrompt(&boxes);
  std::atomic<int> answer{0};
  // Answers the box when it shows.
  QTimer answerer;
  QObject::connect(&answerer, &QTimer::timeout, [&answerer] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(window);
      if (!box || !box->isVisible()) continue;
      for (QAbstractButton* button : box->buttons())
        if (button->text() == QStringLiteral("否(&N)")) {
          answerer.stop();
          QTest::mouseClick(button, Qt::LeftButton);
          return;
        }
    }
  });
  answerer.start(10);
  held_->hold = [&](const WorkStop&) {
    answer = ShowMessage(QStringLiteral("继续吗?"), PromptIcon::Question, PromptButtons::YesNo);
  };
  const int rows = Document().GetHistory().GetStateCount();
  Frame().TriggerCommand(kInvertCommand);
  InstallPrompt(&editor_.Prompt());
  QCOMPARE(answer.load(), int(kAnswerNo));
  // The work went on after the answer and was recorded.
  QCOMPARE(Document().GetHistory().GetStateCount(), rows + 1);
}

QTEST_MAIN(LongWorkTest)
#include "LongWorkTest.moc"
