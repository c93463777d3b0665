// The layers and history palettes in the real main window (offscreen): their
// keys and home places, clicks in the layer list, the buttons and the context
// menu, the opacity box and slider (one history row per change), jumps in the
// history palette that the layers palette follows, the tool gesture that
// holds every input back, and the active document they show.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>
#include <memory>

#include "EditorStart.h"
#include "ScriptedPrompt.h"
#include "TempDirectory.h"
#include "app/CChildFrame.h"
#include "app/CLumaroApp.h"
#include "app/CLumaroDoc.h"
#include "app/CMainFrame.h"
#include "app/DocumentPalettes.h"
#include "document/ImageDocument.h"
#include "ui/CLumaroView.h"
#include "ui/HistoryPalette.h"
#include "ui/LayersPalette.h"

using namespace lumaro;

class PalettesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void keysAndHomePlaces();
  void listClicksButtonsAndMenu();
  void opacityMakesOneRowPerChange();
  void historyJumpsAndTheLayersPaletteFollows();
  void nothingWhileAToolGestureRuns();
  void palettesShowTheActiveDocument();

 private:
  CMainFrame& Frame() { return *app_->MainFrame(); }
  LayersPalette& Layers() { return Frame().DocumentPaletteWindows().Layers(); }
  HistoryPalette& History() { return Frame().DocumentPaletteWindows().History(); }
  ImageDocument& Document() { return view_->Document(); }
  LayerManager& Stack() { return Document().Layers(); }
  int Rows() { return Document().GetHistory().GetStateCount(); }
  // A document window with an image of 120 x 90 pixels, active.
  CChildFrame* OpenDocument();
  // Clicks the layer list in a column of the row of a position (1 = bottom).
  void ClickRow(int position, int x, Qt::MouseButton button = Qt::LeftButton) {
    LayerListView* list = Layers().List();
    const int y = list->Geometry().RowTop(position) + 12;
    QTest::mouseClick(list, button, Qt::NoModifier, QPoint(x, y));
  }
  // The pixel, empty, text and curve layers the tests use, made as a command would.
  void AddLayer(LayerType type) {
    Document().ChangeLayers([type](LayerManager& layers) {
      LayerPtr layer = layers.AppendLayer(60, 40, type);
      if (layer) layers.SelectLayerAt(layers.GetLayerCount());
      return bool(layer);
    });
  }

  std::unique_ptr<testing::ScopedLocations> locations_;
  std::unique_ptr<testing::ScriptedPrompt> prompt_;
  std::unique_ptr<CLumaroApp> app_;
  CChildFrame* first_ = nullptr;
  CLumaroView* view_ = nullptr;
};

void PalettesTest::initTestCase() {
  locations_ = std::make_unique<testing::ScopedLocations>(true);
  prompt_ = std::make_unique<testing::ScriptedPrompt>();
  app_ = std::make_unique<CLumaroApp>(testing::EditorStartOptions(*locations_));
  QVERIFY(app_->InitInstance({}));
  Frame().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&Frame()));
  first_ = OpenDocument();
  QVERIFY(first_);
  view_ = first_->View();
}

CChildFrame* PalettesTest::OpenDocument() {
  auto document = std::make_unique<CLumaroDoc>(Frame().GetWorkspace());
  if (document->Image().CreateImage(Frame().GetWorkspace().NextDocumentNumber(), {120, 90, 2834}) != 1) return nullptr;
  CChildFrame* child = Frame().ShowDocument(std::move(document));
  child->showMaximized();
  Frame().MdiArea()->setActiveSubWindow(child);
  const bool active = QTest::qWaitFor([&] { return Frame().ActiveView() == child->View(); }, 2000);
  return active ? child : nullptr;
}

void PalettesTest::cleanupTestCase() {
  Frame().close();
  app_.reset();
}

void PalettesTest::keysAndHomePlaces() {
  QCOMPARE(Layers().windowTitle(), QStringLiteral("图层  F5"));
  QCOMPARE(History().windowTitle(), QStringLiteral("历史记录  F6"));
  QVERIFY(Layers().isFloating() && Layers().isVisible() && History().isFloating() && History().isVisible());
  QCOMPARE(Layers().widget()->size(), QSize(200, 200));
  QCOMPARE(History().widget()->size(), QSize(200, 130));
  QCOMPARE(Frame().Command(32913)->text(), QStringLiteral("图层\tF5"));
  QCOMPARE(Frame().Command(32914)->text(), QStringLiteral("历史记录\tF6"));
  QCOMPARE(Frame().Command(32913)->shortcut(), QKeySequence(Qt::Key_F5));
  QCOMPARE(Frame().Command(32914)->shortcut(), QKeySequence(Qt::Key_F6));
  Frame().Command(32913)->trigger();
  Frame().Command(32914)->trigger();
  QVERIFY(Layers().isHidden() && History().isHidden());
  Frame().Command(32913)->trigger();
  QVERIFY(Layers().isVisible() && Frame().Command(32913)->isChecked());

  // Show/hide all takes both; the reset floats them home on the right.
  Frame().Command(32795)->trigger();
  QVERIFY(Layers().isHidden() && History().isHidden());
  Frame().Command(32795)->trigger();
  QVERIFY(Layers().isVisible() && History().isVisible());
  Layers().move(Layers().pos() + QPoint(-100, 40));
  Frame().Command(32869)->trigger();
  const QRect screen = Frame().screen()->geometry();
  const bool small = screen.width() < 1024 || screen.height() < 768;
  QCOMPARE(Layers().pos(), screen.topLeft() + QPoint(screen.width() - 224, small ? 305 : 478));
  QCOMPARE(History().pos(), screen.topLeft() + QPoint(screen.width() - 224, small ? 155 : 327));
  QVERIFY2(Frame().Registry().Clashes().isEmpty(), qPrintable(Frame().Registry().Clashes().join(QStringLiteral("; "))));
}

void PalettesTest::listClicksButtonsAndMenu() {
  // A new layer from the menu shows at once; rows sit at the bottom of the list.
  Frame().TriggerCommand(32771);
  QCOMPARE(Stack().GetLayerCount(), 2);
  QCOMPARE(Layers().List()->Geometry().LayerCount(), 2);
  QVERIFY(!Layers().List()->ScrollBar()->isEnabled());
  const int rows = Rows();

  // Visibility: hidden and shown again without a history row.
  ClickRow(1, 10);
  QCOMPARE(Stack().GetLayerAt(1)->visible, 0);
  ClickRow(1, 10);
  QCOMPARE(Stack().GetLayerAt(1)->visible, 1);
  QCOMPARE(Rows(), rows);
  // The name column selects, the link column links to the current layer.
  ClickRow(1, 100);
  QCOMPARE(Stack().GetCurrentPosition(), 1);
  ClickRow(2, 50);
  QCOMPARE(Stack().GetLayerAt(2)->linkCount, 2);
  // The menu's commands follow at once (Ctrl+E merges the group now).
  QVERIFY(Frame().Command(32788)->isEnabled());
  ClickRow(2, 50);
  QCOMPARE(Stack().GetLayerAt(2)->linkCount, 0);
  QVERIFY(!Frame().Command(32788)->isEnabled());
  // A click above the rows does nothing.
  QTest::mouseClick(Layers().List(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
  QCOMPARE(Stack().GetCurrentPosition(), 1);

  // The buttons: up, down, new, delete; each leaves the focus in the canvas view.
  const int bottomId = Stack().GetLayerAt(1)->id;
  QTest::mouseClick(Layers().Button(LayersPalette::kUpButton), Qt::LeftButton);
  QCOMPARE(Stack().GetLayerAt(2)->id, bottomId);
  QCOMPARE(Document().GetHistory().RowName(Rows()), QStringLiteral("上移图层"));
  QTest::mouseClick(Layers().Button(LayersPalette::kDownButton), Qt::LeftButton);
  QCOMPARE(Stack().GetLayerAt(1)->id, bottomId);
  QTest::mouseClick(Layers().Button(LayersPalette::kNewLayerCommand), Qt::LeftButton);
  QCOMPARE(Stack().GetLayerCount(), 3);
  QCOMPARE(Stack().GetCurrentPosition(), 2);
  QTest::mouseClick(Layers().Button(LayersPalette::kDeleteLayerCommand), Qt::LeftButton);
  QCOMPARE(Stack().GetLayerCount(), 2);
  QTRY_VERIFY(view_->hasFocus());
  QCOMPARE(Layers().Button(LayersPalette::kUpButton)->toolTip(), QStringLiteral("把图层向上移一层"));

  // The context menu of a row: its items, and "复制图层" carried out.
  QStringList items;
  QTimer::singleShot(0, this, [&items] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* action : menu->actions()) items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    for (QAction* action : menu->actions())
      if (action->text() == QStringLiteral("复制图层")) action->trigger();
    menu->close();
  });
  ClickRow(1, 100, Qt::RightButton);
  QCOMPARE(items, (QStringList{QStringLiteral("复制图层"), QStringLiteral("新建图层"), QStringLiteral("-"),
                               QStringLiteral("上移图层"), QStringLiteral("下移图层")}));
  QCOMPARE(Stack().GetLayerCount(), 3);
  QCOMPARE(Document().GetHistory().RowName(Rows()), QStringLiteral("复制图层"));
}

void PalettesTest::opacityMakesOneRowPerChange() {
  QLineEdit* box = Layers().OpacityBox();
  QSlider* slider = Layers().OpacitySlider();
  const LayerPtr current = Stack().GetCurrentLayer();
  const int rows = Rows();
  QCOMPARE(box->text(), QStringLiteral("100%"));

  // "5" then "50" preview; Enter records one row.
  box->setFocus();
  box->selectAll();
  QTest::keyClick(box, Qt::Key_5);
  QCOMPARE(current->GetOpacity(), 5);
  QTest::keyClick(box, Qt::Key_0);
  QCOMPARE(current->GetOpacity(), 50);
  QCOMPARE(slider->value(), 50);
  QCOMPARE(Rows(), rows);
  QTest::keyClick(box, Qt::Key_Up);
  QCOMPARE(box->text(), QStringLiteral("51%"));
  // A wheel turn away from the user raises the value by one, towards the user lowers it.
  for (const int delta : {120, 120, -120}) {
    const QPointF at(box->width() / 2.0, box->height() / 2.0);
    QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);
  }
  QCOMPARE(box->text(), QStringLiteral("52%"));
  QCOMPARE(current->GetOpacity(), 52);
  QCOMPARE(Rows(), rows);
  QTest::keyClick(box, Qt::Key_Down);
  QTest::keyClick(box, Qt::Key_Return);
  QCOMPARE(current->GetOpacity(), 51);
  QCOMPARE(Rows(), rows + 1);
  QCOMPARE(Document().GetHistory().RowName(Rows()), QStringLiteral("设置图层不透明度"));
  // Typed key by key, "150" stops at 15: 150 is out of range.
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, QStringLiteral("150"));
  QCOMPARE(current->GetOpacity(), 15);
  QCOMPARE(slider->value(), 15);
  QTest::keyClick(box, Qt::Key_Return);
  QCOMPARE(box->text(), QStringLiteral("15%"));
  QCOMPARE(Rows(), rows + 1);  // the same layer's opacity again: still one row

  // A slider drag previews each value and records once when it ends.
  Frame().TriggerCommand(32771);  // a row of another kind in between
  const LayerPtr dragged = Stack().GetCurrentLayer();
  const int before = Rows();
  slider->setSliderDown(true);
  for (int value : {90, 70, 30}) {
    slider->setValue(value);
    QCOMPARE(dragged->GetOpacity(), value);
    QCOMPARE(box->text(), QString::asprintf("%d%%", value));
  }
  QCOMPARE(Rows(), before);
  slider->setSliderDown(false);
  QCOMPARE(Rows(), before + 1);
  QCOMPARE(Document().GetHistory().RowName(Rows()), QStringLiteral("设置图层不透明度"));
  // The row keeps the opacity before the drag: undoing it gives 100 back.
  Document().GetHistory().JumpTo(Rows() - 1, 1);
  QCOMPARE(dragged->GetOpacity(), 100);
  Document().GetHistory().JumpTo(Rows(), 1);
  QCOMPARE(dragged->GetOpacity(), 30);
}

void PalettesTest::historyJumpsAndTheLayersPaletteFollows() {
  // Enough layers of every kind to scroll the list: 8 and more.
  AddLayer(LayerType::Text);
  AddLayer(LayerType::Curve);
  Document().ChangeLayers([](LayerManager& layers) {
    layers.SelectLayerAt(1);
    return true;
  });
  for (int i = 0; i < 8 && Stack().GetLayerCount() < 8; ++i) Frame().TriggerCommand(32774);
  QCOMPARE(Stack().GetLayerCount(), 8);
  QVERIFY(Layers().List()->ScrollBar()->isEnabled());
  QCOMPARE(Layers().List()->ScrollBar()->maximum(), 25 * Stack().GetLayerCount() - 150);
  const int rows = Rows();
  HistoryListView* list = History().List();
  QCOMPARE(list->Geometry().Offset(), 25 * rows - 75);
  QVERIFY(list->ScrollBar()->isEnabled());
  QCOMPARE(list->ScrollBar()->value(), 25 * rows - 75);

  // Scroll the history to its top and click the first state: the layers palette follows.
  list->ScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
  QCOMPARE(Document().GetHistory().scrollOffset, 0);
  QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(60, 30));
  QCOMPARE(Document().CurrentHistoryRow(), 1);
  // The base layer and the text and curve layers, which no step recorded.
  QCOMPARE(Stack().GetLayerCount(), 3);
  QVERIFY(!Layers().List()->ScrollBar()->isEnabled());
  QCOMPARE(Layers().OpacitySlider()->value(), 100);
  // The start row, then back to the newest state.
  QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(60, 10));
  QVERIFY(Document().GetHistory().InStartView());
  QCOMPARE(Layers().List()->Geometry().LayerCount(), 1);
  list->ScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(60, 90));
  QCOMPARE(Document().CurrentHistoryRow(), rows);
  QCOMPARE(Stack().GetLayerCount(), 8);
  QVERIFY(Layers().List()->ScrollBar()->isEnabled());

  // A merge from the menu, then "删除" in the history palette takes it back.
  Frame().TriggerCommand(32790);
  QCOMPARE(Stack().GetLayerCount(), 1);
  QCOMPARE(Layers().List()->Geometry().LayerCount(), 1);
  prompt_->Reset();
  prompt_->Plan(kAnswerYes);
  QTest::mouseClick(History().DeleteButton(), Qt::LeftButton);
  QCOMPARE(prompt_->texts, QStringList{QStringLiteral("是否删除历史记录?")});
  QCOMPARE(Stack().GetLayerCount(), 8);
  QCOMPARE(Rows(), rows);
  QVERIFY(Layers().List()->ScrollBar()->isEnabled());
}

void PalettesTest::nothingWhileAToolGestureRuns() {
  ToolHost& tools = Frame().GetWorkspace().toolHost;
  const int current = Stack().GetCurrentPosition();
  const int rows = Rows();
  const int shown = Document().CurrentHistoryRow();
  tools.busy.store(1);
  ClickRow(1, 100);
  ClickRow(1, 10);
  QTest::mouseClick(Layers().Button(LayersPalette::kNewLayerCommand), Qt::LeftButton);
  Layers().OpacitySlider()->setValue(10);
  QTest::mouseClick(History().List(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 10));
  QTest::mouseClick(History().DeleteButton(), Qt::LeftButton);
  tools.busy.store(0);
  QCOMPARE(Stack().GetCurrentPosition(), current);
  QCOMPARE(Stack().GetLayerAt(1)->visible, 1);
  QCOMPARE(Stack().GetLayerCount(), 8);
  QCOMPARE(Stack().GetCurrentLayer()->GetOpacity(), Layers().OpacitySlider()->value());
  QCOMPARE(Rows(), rows);
  QCOMPARE(Document().CurrentHistoryRow(), shown);
}

void PalettesTest::palettesShowTheActiveDocument() {
  QVERIFY(OpenDocument());
  QTRY_COMPARE(Layers().List()->Geometry().LayerCount(), 1);
  QCOMPARE(History().List()->Geometry().Offset(), 0);
  Frame().MdiArea()->setActiveSubWindow(first_);
  QTRY_COMPARE(Layers().List()->Geometry().LayerCount(), 8);
  QVERIFY(History().List()->ScrollBar()->isEnabled());
  // With every document closed the palettes show nothing (changes are not saved).
  prompt_->Plan(kAnswerNo);
  prompt_->Plan(kAnswerNo);
  QVERIFY(Frame().CloseAllChildren());
  QTRY_COMPARE(Layers().List()->Geometry().LayerCount(), 0);
  QTRY_VERIFY(!History().List()->ScrollBar()->isEnabled());
  QCOMPARE(Layers().OpacityBox()->text(), QStringLiteral("100%"));
}

QTEST_MAIN(PalettesTest)
#include "PalettesTest.moc"
