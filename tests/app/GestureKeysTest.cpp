// Keys right after mouse gestures and palette clicks, in the real main window
// (offscreen): command keys act at once after a stroke or a marquee, option
// keys during a stroke change nothing of it, and the keyboard goes back to the
// document after a palette button or a finished box.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QtTest>
#include <memory>
#include <vector>

#include "EditorWindow.h"
#include "TempDirectory.h"
#include "app/ToolWindows.h"
#include "app/commands/CommandIds.h"
#include "history/History.h"
#include "selection/SelectionMask.h"
#include "tools/Tool.h"
#include "tools/ToolHost.h"
#include "tools/ToolId.h"
#include "ui/ToolOptionsBar.h"
#include "ui/ToolsPalette.h"

using namespace lumaro;

class GestureKeysTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void zoomButtonsFollowTheOpenedDocument();
  void commandKeysActRightAfterGestures_data();
  void commandKeysActRightAfterGestures();
  void brushSizeKeysDuringAStroke();

 private:
  void UseNewDocument();
  CMainFrame& Frame() { return editor_.Frame(); }
  ToolHost& Host() { return Frame().GetWorkspace().toolHost; }
  ImageDocument& Document() { return view_->Document(); }
  QPoint Client(int x, int y) {
    const PixelPoint at = view_->Geometry().ImageToClient({x, y});
    return QPoint(at.x, at.y);
  }
  // A key as the user presses it: to whatever has the keyboard focus.
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &Frame();
    QTest::keyClick(focus, Qt::Key(key), modifiers);
  }
  void Drag(const std::vector<QPoint>& points) {
    QWidget* canvas = view_->viewport();
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, points.front());
    for (size_t i = 1; i < points.size(); ++i) QTest::mouseMove(canvas, points[i]);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, points.back());
  }
  QString CurrentRow() {
    const History& history = Document().GetHistory();
    return history.RowName(history.GetCurrentStateIndex());
  }

  testing::EditorWindow editor_;
  CLumaroView* view_ = nullptr;
};

void GestureKeysTest::initTestCase() { QVERIFY(editor_.Start()); }

void GestureKeysTest::cleanupTestCase() {
  // Closing the windows at the end asks nothing.
  for (QMdiSubWindow* window : Frame().MdiArea()->subWindowList())
    if (auto* child = qobject_cast<CChildFrame*>(window); child && child->Document())
      child->Document()->Image().SetDirty(0);
  editor_.Close();
}

// A fresh white document, active and holding the keyboard focus, as after opening a photo.
void GestureKeysTest::UseNewDocument() {
  view_ = editor_.OpenDocument(200, 150);
  QVERIFY(view_);
  QTRY_VERIFY(Host().ActiveView() == view_);
  // A press just after the document became active would be dropped.
  QTest::qWait(2 * int(kClickGuardMs));
  view_->setFocus();
  QTRY_VERIFY(view_->hasFocus());
}

// The zoom panel's buttons act on the active document: opening a photo with
// the hand or the zoom tool current enables them once the open has ended.
void GestureKeysTest::zoomButtonsFollowTheOpenedDocument() {
  ToolOptionsBar& bar = Frame().Tools().OptionsBar();
  const int buttons[] = {1086, 1087, 1088};  // actual pixels, fit on screen, print size
  testing::TempDirectory temp;
  QImage photo(64, 48, QImage::Format_RGB32);
  photo.fill(QColor(90, 120, 30));
  const QString file = temp.Path() + QStringLiteral("photo.png");
  QVERIFY(photo.save(file));
  for (const int tool : {int(kZoomTool), int(kHandTool)}) {
    QVERIFY(Host().SelectTool(tool) == 1);
    const qsizetype windows = Frame().MdiArea()->subWindowList().size();
    if (windows == 0) {
      for (const int id : buttons) QVERIFY(!bar.Control(id)->isEnabled());
    }
    Frame().QueueFiles({file});
    QTRY_COMPARE(Frame().MdiArea()->subWindowList().size(), windows + 1);
    QTRY_VERIFY(!Host().IsBusy());
    for (const int id : buttons) QTRY_VERIFY2(bar.Control(id)->isEnabled(), qPrintable(QString::number(id)));
  }
}

// The first gesture of a document makes a command available that was not
// before it (undo, deselect); its key must act at once, with no menu opened
// and no other key pressed in between.
void GestureKeysTest::commandKeysActRightAfterGestures_data() {
  QTest::addColumn<int>("tool");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("command");
  QTest::addColumn<QString>("gestureRow");
  QTest::newRow("stroke, then Ctrl+Z") << int(kBrushTool) << int(Qt::Key_Z) << int(kUndoCommand)
                                       << QStringLiteral("画笔工具");
  QTest::newRow("marquee, then Ctrl+D") << int(kRectangleMarqueeTool) << int(Qt::Key_D) << int(kDeselectCommand)
                                        << QStringLiteral("矩形选区");
}

void GestureKeysTest::commandKeysActRightAfterGestures() {
  QFETCH(int, tool);
  QFETCH(int, key);
  QFETCH(int, command);
  QFETCH(QString, gestureRow);
  UseNewDocument();
  QVERIFY(Host().SelectTool(tool) == 1);
  Frame().UpdateCommands();
  const History& history = Document().GetHistory();
  const int rows = history.GetStateCount();
  QVERIFY(!Frame().Command(command)->isEnabled());

  Drag({Client(20, 30), Client(60, 50), Client(120, 90)});
  QVERIFY(!Host().IsBusy());
  QCOMPARE(history.GetStateCount(), rows + 1);
  QCOMPARE(history.RowName(rows + 1), gestureRow);
  Key(key, Qt::ControlModifier);
  if (key == Qt::Key_Z) {
    QCOMPARE(history.GetCurrentStateIndex(), rows);
  } else {
    QCOMPARE(history.GetStateCount(), rows + 2);
    QCOMPARE(history.RowName(rows + 2), QStringLiteral("取消选区"));
    QVERIFY(!Document().Layers().HasSelection());
  }
}

// "]" and "[" pressed while a stroke runs are ignored as tool letters are:
// no internal error, the stroke goes on to the release, and the next stroke
// starts where it is pressed. After the release they act.
void GestureKeysTest::brushSizeKeysDuringAStroke() {
  UseNewDocument();
  QVERIFY(Host().SelectTool(kBrushTool) == 1);
  const int diameter = Host().Options().brushDiameter;
  editor_.Prompt().Reset();
  QWidget* canvas = view_->viewport();
  QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, Client(20, 20));
  QTest::mouseMove(canvas, Client(40, 20));
  Key(Qt::Key_BracketRight);
  Key(Qt::Key_BracketLeft);
  QCOMPARE(Host().Options().brushDiameter, diameter);
  QVERIFY(Host().IsBusy());
  QTest::mouseMove(canvas, Client(80, 20));
  QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, Client(80, 20));
  QVERIFY(!Host().IsBusy());
  QVERIFY2(editor_.Prompt().texts.isEmpty(), qPrintable(editor_.Prompt().texts.join(QLatin1Char('\n'))));
  const auto painted = [&](int x, int y) { return testing::CurrentLayerPixel(Document(), x, y)[0] < 128; };
  QVERIFY(painted(20, 20) && painted(60, 20) && painted(77, 20));
  // A second stroke, away from the first, joins nothing to it.
  Drag({Client(80, 120), Client(120, 120)});
  QVERIFY(painted(100, 120) && !painted(80, 70));
  const History& history = Document().GetHistory();
  QCOMPARE(history.RowName(history.GetStateCount()), QStringLiteral("画笔工具"));
  // Now the keys act.
  Key(Qt::Key_BracketRight);
  QVERIFY(Host().Options().brushDiameter > diameter);
}

QTEST_MAIN(GestureKeysTest)
#include "GestureKeysTest.moc"
