// The "图像(&I)" › "调整" menu in the real main window (offscreen): its items,
// keys and enable rule, and the Levels dialog driven like a user — a thumb
// moved shows the preview on the canvas, OK records "色阶", Cancel changes
// nothing.
#include <QAbstractButton>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include "EditorWindow.h"
#include "history/History.h"
#include "store/StoreView.h"
#include "tools/ToolHost.h"
#include "ui/LevelSlider.h"
#include "ui/FilterDialogs.h"
#include "ui/LevelsDialog.h"

#include <QLineEdit>
#include <QSlider>

using namespace lumaro;

class AdjustMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void itemsKeysAndEnableRule();
  void levelsPreviewOkAndCancel();
  void filterMenuBlurPreviewAndOk();

 private:
  CMainFrame& Frame() { return editor_.Frame(); }
  ImageDocument& Document() { return view_->Document(); }
  QString LastRow() {
    const History& history = Document().GetHistory();
    return history.RowName(history.GetStateCount());
  }
  QMenu* AdjustMenu() {
    for (QAction* top : Frame().menuBar()->actions()) {
      if (top->text() != QStringLiteral("图像(&I)")) continue;
      for (QAction* item : top->menu()->actions())
        if (item->menu() && item->text() == QStringLiteral("调整")) return item->menu();
    }
    return nullptr;
  }
  QAction* Item(const QString& name) {
    for (QAction* action : AdjustMenu()->actions())
      if (action->text().section(QLatin1Char('\t'), 0, 0) == name) return action;
    qFatal("no item %s", qPrintable(name));
  }
  void WithDialog(const QString& item, int dialogId, const std::function<void(QDialog&)>& act) {
    testing::WithDialog(this, Item(item), dialogId, act);
  }
  // A press at from and a drag to to with the left button, in bar pixels.
  static void DragThumb(QWidget* bar, int from, int to) {
    const auto send = [bar](QEvent::Type type, int x, Qt::MouseButtons buttons) {
      QMouseEvent event(type, QPointF(x, 7), bar->mapToGlobal(QPointF(x, 7)), Qt::LeftButton, buttons, Qt::NoModifier);
      QCoreApplication::sendEvent(bar, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
  }
  // What the canvas shows at an image point, 0x00BBGGRR.
  uint32_t Shown(int x, int y) { return view_->ScreenColour(view_->Geometry().ImageToClient({x, y}), 1); }
  std::array<uint8_t, 4> PixelAt(int x, int y) { return testing::CurrentLayerPixel(Document(), x, y); }

  testing::EditorWindow editor_;
  CLumaroView* view_ = nullptr;
};

void AdjustMenuTest::initTestCase() {
  QVERIFY(editor_.Start());
  view_ = editor_.OpenDocument(120, 90);
  QVERIFY(view_);
  QTRY_VERIFY(Frame().ActiveView() == view_);
}

void AdjustMenuTest::cleanupTestCase() {
  Document().SetDirty(0);
  editor_.Close();
}

void AdjustMenuTest::itemsKeysAndEnableRule() {
  QVERIFY(AdjustMenu());
  struct Entry {
    const char16_t* text;
    QKeySequence key;
  };
  const Entry entries[] = {
      {u"色阶...\tCtrl+L", QKeySequence(Qt::CTRL | Qt::Key_L)},
      {u"曲线...\tCtrl+M", QKeySequence(Qt::CTRL | Qt::Key_M)},
      {u"亮度对比度...\tCtrl+H", QKeySequence(Qt::CTRL | Qt::Key_H)},
      {u"颜色平衡...\tCtrl+B", QKeySequence(Qt::CTRL | Qt::Key_B)},
      {u"饱和度...\tCtrl+U", QKeySequence(Qt::CTRL | Qt::Key_U)},
      {u"暗部高光...\tCtrl+G", QKeySequence(Qt::CTRL | Qt::Key_G)},
      {u"去色\tCtrl+Shift+U", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U)},
      {u"反色\tCtrl+I", QKeySequence(Qt::CTRL | Qt::Key_I)},
  };
  QList<QAction*> items;
  for (QAction* action : AdjustMenu()->actions())
    if (!action->isSeparator()) items << action;
  QCOMPARE(items.size(), int(std::size(entries)));
  for (int i = 0; i < items.size(); ++i) {
    QCOMPARE(items[i]->text(), QString::fromUtf16(entries[i].text));
    QCOMPARE(items[i]->shortcut(), entries[i].key);
  }
  QVERIFY2(Frame().Registry().Clashes().isEmpty(), qPrintable(Frame().Registry().Clashes().join(QStringLiteral("; "))));

  Frame().UpdateCommands();
  for (QAction* action : items) QVERIFY2(action->isEnabled(), qPrintable(action->text()));
  // A new empty layer is no pixel layer: every adjustment is off.
  QVERIFY(Document().ChangeLayers([](LayerManager& l) { return l.NewLayer(); }, false));
  Frame().UpdateCommands();
  for (QAction* action : items) QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
  QVERIFY(Document().ChangeLayers([](LayerManager& l) { return l.DeleteCurrentLayer(); }, false));
  Frame().UpdateCommands();
  QVERIFY(items[0]->isEnabled());
}

void AdjustMenuTest::levelsPreviewOkAndCancel() {
  const int rows = Document().GetHistory().GetStateCount();
  QTRY_COMPARE(Shown(60, 45), 0xFFFFFFu);

  // Cancel after a move: the canvas returns to the stored white, nothing is recorded.
  WithDialog(QStringLiteral("色阶..."), LevelsDialog::kDialogId, [this](QDialog& dialog) {
    auto& levels = static_cast<LevelsDialog&>(dialog);
    DragThumb(levels.OutputBar(), 5 + 255, 5 + 100);
    QTRY_COMPARE(Shown(60, 45), 0x646464u);
    dialog.findChild<QAbstractButton*>(QStringLiteral("cancel"))->click();
  });
  QTRY_COMPARE(Shown(60, 45), 0xFFFFFFu);
  QCOMPARE(Document().GetHistory().GetStateCount(), rows);
  QCOMPARE(PixelAt(60, 45)[2], uint8_t{255});
  QCOMPARE(Frame().GetWorkspace().toolHost.animatedOutline.load(), 1);

  // OK after a move: the previewed grey is stored and "色阶" recorded.
  WithDialog(QStringLiteral("色阶..."), LevelsDialog::kDialogId, [this](QDialog& dialog) {
    auto& levels = static_cast<LevelsDialog&>(dialog);
    QCOMPARE(Frame().GetWorkspace().toolHost.animatedOutline.load(), 0);
    DragThumb(levels.OutputBar(), 5 + 255, 5 + 127);
    QCOMPARE(levels.Settings().outputWhite, 127);
    QTRY_COMPARE(Shown(10, 80), 0x7F7F7Fu);
    dialog.findChild<QAbstractButton*>(QStringLiteral("ok"))->click();
  });
  QCOMPARE(LastRow(), QStringLiteral("色阶"));
  QCOMPARE(Document().GetHistory().GetStateCount(), rows + 1);
  const std::array<uint8_t, 4> grey{127, 127, 127, 100};
  QCOMPARE(PixelAt(60, 45), grey);
  QTRY_COMPARE(Shown(60, 45), 0x7F7F7Fu);

  // OK without touching a thumb records nothing.
  WithDialog(QStringLiteral("色阶..."), LevelsDialog::kDialogId,
             [](QDialog& dialog) { dialog.findChild<QAbstractButton*>(QStringLiteral("ok"))->click(); });
  QCOMPARE(Document().GetHistory().GetStateCount(), rows + 1);
}

void AdjustMenuTest::filterMenuBlurPreviewAndOk() {
  // A black square on the layer; the blur dialog's slider at 13 (a box blur
  // of radius 3) shows soft edges on the canvas, and OK stores what was shown.
  QVERIFY(Document().ChangeLayers([](LayerManager& layers) {
    const LayerPtr layer = layers.GetCurrentLayer();
    for (int y = 20; y < 30; ++y) {
      StoreView row = layer->MapCanvasRow(y);
      if (!row) return false;
      for (int x = 20; x < 30; ++x) row.data()[4 * (x - layer->x)] = row.data()[4 * (x - layer->x) + 1] =
          row.data()[4 * (x - layer->x) + 2] = 0;
    }
    return true;
  }, false));
  QTRY_COMPARE(Shown(20, 20), 0u);
  QMenu* filters = nullptr;
  for (QAction* top : Frame().menuBar()->actions())
    if (top->text() == QStringLiteral("滤镜(&T)")) filters = top->menu();
  QVERIFY(filters);
  QAction* blur = nullptr;
  for (QAction* action : filters->actions())
    if (action->text() == QStringLiteral("模糊...")) blur = action;
  QVERIFY(blur);
  Frame().UpdateCommands();
  QVERIFY(blur->isEnabled());
  const int rows = Document().GetHistory().GetStateCount();
  uint32_t shown = 0;
  testing::WithDialog(this, blur, BlurDialog::kDialogId, [&](QDialog& dialog) {
    auto* slider = dialog.findChild<QSlider*>(QStringLiteral("1037"));
    QVERIFY(slider);
    // Tenths up to position 10, then the radius.
    QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("1036"))->text(), QStringLiteral("0.1"));
    QCOMPARE(BlurDialog::PositionText(10), QStringLiteral("1.0"));
    slider->setValue(13);
    QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("1036"))->text(), QStringLiteral("3"));
    // The preview comes once 100 ms have passed since the move.
    QTRY_VERIFY(Shown(20, 20) != 0u && Shown(20, 20) != 0x7F7F7Fu);
    shown = Shown(20, 20);
    dialog.findChild<QAbstractButton*>(QStringLiteral("ok"))->click();
  });
  QCOMPARE(LastRow(), QStringLiteral("模糊"));
  QCOMPARE(Document().GetHistory().GetStateCount(), rows + 1);
  const auto stored = PixelAt(20, 20);
  QCOMPARE(shown, uint32_t(stored[2]) | uint32_t(stored[1]) << 8 | uint32_t(stored[0]) << 16);
  QTRY_COMPARE(Shown(20, 20), shown);
}

QTEST_MAIN(AdjustMenuTest)
#include "AdjustMenuTest.moc"
