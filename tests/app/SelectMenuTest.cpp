// The "选择(&S)" menu in the real main window (offscreen): its items and
// keys, the enable rules as they follow the selection and the tool state, the
// feather, expand and stroke dialogs driven like a user (the range message
// keeps a dialog open), and the selection items of the canvas context menu.
#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QtTest>
#include <array>
#include <cstring>
#include <functional>
#include <memory>

#include "EditorWindow.h"
#include "app/CChildFrame.h"
#include "app/CLumaroApp.h"
#include "app/CLumaroDoc.h"
#include "app/CMainFrame.h"
#include "app/ToolWindows.h"
#include "document/ImageDocument.h"
#include "history/History.h"
#include "store/StoreView.h"
#include "tools/ToolHost.h"
#include "ui/CLumaroView.h"

using namespace lumaro;

class SelectMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void commandsAndDialogs();
  void contextMenuCarriesTheCommands();

 private:
  CMainFrame& Frame() { return editor_.Frame(); }
  ToolHost& Host() { return Frame().GetWorkspace().toolHost; }
  ImageDocument& Document() { return view_->Document(); }
  QString LastRow() {
    const History& history = Document().GetHistory();
    return history.RowName(history.GetStateCount());
  }
  QMenu* SelectMenu() {
    for (QAction* top : Frame().menuBar()->actions())
      if (top->text() == QStringLiteral("选择(&S)")) return top->menu();
    return nullptr;
  }
  // The item of the select menu whose text starts with name (before the key hint).
  QAction* Item(const QString& name) {
    for (QAction* action : SelectMenu()->actions())
      if (action->text().section(QLatin1Char('\t'), 0, 0) == name) return action;
    qFatal("no item %s", qPrintable(name));
  }
  void WithDialog(const QString& item, int dialogId, const std::function<void(QDialog&)>& act) {
    testing::WithDialog(this, Item(item), dialogId, act);
  }
  static QLineEdit* Edit(QDialog& dialog, int id) { return dialog.findChild<QLineEdit*>(QString::number(id)); }
  static void Ok(QDialog& dialog) { dialog.findChild<QAbstractButton*>(QStringLiteral("ok"))->click(); }
  std::array<uint8_t, 4> PixelAt(int x, int y) { return testing::CurrentLayerPixel(Document(), x, y); }

  testing::EditorWindow editor_;
  CLumaroView* view_ = nullptr;
};

void SelectMenuTest::initTestCase() {
  QVERIFY(editor_.Start());
  view_ = editor_.OpenDocument(120, 90);
  QVERIFY(view_);
  QTRY_VERIFY(Frame().ActiveView() == view_);
}

void SelectMenuTest::cleanupTestCase() {
  editor_.Prompt().Plan(kAnswerNo);  // the save prompt of the changed document
  editor_.Close();
}

void SelectMenuTest::commandsAndDialogs() {
  QVERIFY(SelectMenu());
  struct Entry {
    const char16_t* text;
    QKeySequence key;
  };
  const Entry entries[] = {
      {u"全选\tCtrl+A", QKeySequence(Qt::CTRL | Qt::Key_A)},
      {u"取消选区\tCtrl+D", QKeySequence(Qt::CTRL | Qt::Key_D)},
      {u"重新选择\tCtrl+Shift+D", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D)},
      {u"反选\tCtrl+Shift+I", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I)},
      {u"羽化\tCtrl+Alt+D", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D)},
      {u"扩展", QKeySequence()},
      {u"收缩", QKeySequence()},
      {u"将图层转换为选区", QKeySequence()},
      {u"描边", QKeySequence()},
  };
  QList<QAction*> items;
  for (QAction* action : SelectMenu()->actions())
    if (!action->isSeparator()) items << action;
  QCOMPARE(items.size(), int(std::size(entries)));
  for (int i = 0; i < items.size(); ++i) {
    QCOMPARE(items[i]->text(), QString::fromUtf16(entries[i].text));
    QCOMPARE(items[i]->shortcut(), entries[i].key);
  }
  QVERIFY2(Frame().Registry().Clashes().isEmpty(), qPrintable(Frame().Registry().Clashes().join(QStringLiteral("; "))));

  // Without a selection only select all, layer to selection and stroke (a pixel layer) are on.
  const auto enabled = [this](std::initializer_list<const char16_t*> names) {
    QStringList on;
    for (QAction* action : SelectMenu()->actions())
      if (!action->isSeparator() && action->isEnabled()) on << action->text().section(QLatin1Char('\t'), 0, 0);
    QStringList expected;
    for (const char16_t* name : names) expected << QString::fromUtf16(name);
    return on == expected ? QString() : on.join(QLatin1Char(' '));
  };
  QCOMPARE(enabled({u"全选", u"将图层转换为选区", u"描边"}), QString());
  // A tool at work turns every item off.
  Host().busy.store(1);
  Frame().UpdateCommands();
  QCOMPARE(enabled({}), QString());
  Host().busy.store(0);
  Frame().UpdateCommands();

  Item(QStringLiteral("全选"))->trigger();
  QCOMPARE(LastRow(), QStringLiteral("全选"));
  QCOMPARE(enabled({u"全选", u"取消选区", u"反选", u"羽化", u"扩展", u"收缩", u"将图层转换为选区", u"描边"}),
           QString());

  // Feather: the radius is focused and selected, so typing replaces it.
  QString typed;
  WithDialog(QStringLiteral("羽化"), 135, [&](QDialog& dialog) {
    QCOMPARE(dialog.windowTitle(), QStringLiteral("羽化选区"));
    QLineEdit* radius = Edit(dialog, 1003);
    QCOMPARE(dialog.focusWidget(), radius);
    QTest::keyClicks(radius, QStringLiteral("5"));
    typed = radius->text();
    Ok(dialog);
  });
  QCOMPARE(typed, QStringLiteral("5"));
  QCOMPARE(LastRow(), QStringLiteral("羽化"));

  // Expand: 0 and a word are refused with the range message and the dialog stays; 3 runs inside OK.
  editor_.Prompt().Reset();
  bool stayedOpen = false;
  WithDialog(QStringLiteral("扩展"), 148, [&](QDialog& dialog) {
    QCOMPARE(dialog.windowTitle(), QStringLiteral("扩展选区"));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("1035"))->text(), QStringLiteral("扩展:"));
    QLineEdit* amount = Edit(dialog, 1034);
    QCOMPARE(amount->text(), QStringLiteral("1"));
    for (const QString& bad : {QStringLiteral("0"), QStringLiteral("51"), QStringLiteral("abc")}) {
      amount->setText(bad);
      Ok(dialog);
    }
    stayedOpen = dialog.isVisible() && dialog.focusWidget() == amount;
    amount->setText(QStringLiteral("3"));
    Ok(dialog);
  });
  QVERIFY(stayedOpen);
  QCOMPARE(editor_.Prompt().texts, (QStringList{QStringLiteral("请输入一个在 1 和 50 之间的整数。"),
                                        QStringLiteral("请输入一个在 1 和 50 之间的整数。"),
                                        QStringLiteral("请输入一个整数。")}));
  QCOMPARE(LastRow(), QStringLiteral("扩展选区"));
  // Cancel changes nothing.
  const int rows = Document().GetHistory().GetStateCount();
  WithDialog(QStringLiteral("收缩"), 148, [](QDialog& dialog) {
    QCOMPARE(dialog.windowTitle(), QStringLiteral("收缩选区"));
    dialog.reject();
  });
  QCOMPARE(Document().GetHistory().GetStateCount(), rows);

  // Stroke: the swatch shows the foreground colour; the chosen colour becomes
  // the foreground and the whole-canvas selection's edge is painted with it.
  Host().SetColors(0x000000, 0xFFFFFF);
  uint32_t preselected = 1;
  Frame().Tools().SetColourChooser([&preselected](uint32_t initial) {
    preselected = initial;
    return std::optional<uint32_t>(0x0000FF);
  });
  QRect swatchPlace;
  WithDialog(QStringLiteral("描边"), 145, [&](QDialog& dialog) {
    QCOMPARE(dialog.windowTitle(), QStringLiteral("描边"));
    QCOMPARE(Edit(dialog, 1007)->text(), QStringLiteral("1"));
    auto* swatch = dialog.findChild<QAbstractButton*>(QStringLiteral("1053"));
    swatchPlace = swatch->geometry();
    QTest::mouseClick(swatch, Qt::LeftButton);
    Edit(dialog, 1023)->setText(QStringLiteral("101"));
    Ok(dialog);
    QVERIFY(dialog.isVisible());
    Edit(dialog, 1023)->setText(QStringLiteral("60"));
    Ok(dialog);
  });
  Frame().Tools().SetColourChooser(nullptr);
  QCOMPARE(swatchPlace, QRect(85, 50, 40, 30));
  QCOMPARE(preselected, 0x000000u);
  QCOMPARE(LastRow(), QStringLiteral("描边"));
  QCOMPARE(Host().Foreground(), 0x0000FFu);
  QCOMPARE(PixelAt(0, 0), (std::array<uint8_t, 4>{0, 0, 255, 60}));
  QCOMPARE(PixelAt(60, 45), (std::array<uint8_t, 4>{255, 255, 255, 100}));

  // Deselect turns reselect on; reselect turns it off again.
  Frame().TriggerCommand(32836);
  QCOMPARE(LastRow(), QStringLiteral("取消选区"));
  QCOMPARE(enabled({u"全选", u"重新选择", u"将图层转换为选区", u"描边"}), QString());
  Item(QStringLiteral("重新选择"))->trigger();
  QCOMPARE(LastRow(), QStringLiteral("重新选择"));
  QVERIFY(!Item(QStringLiteral("重新选择"))->isEnabled());
  QVERIFY(Item(QStringLiteral("取消选区"))->isEnabled());
}

void SelectMenuTest::contextMenuCarriesTheCommands() {
  // The menu of a selection tool starts with the selection commands; the hand's has none.
  const auto menuTexts = [this](int tool) {
    Host().SelectTool(tool);
    QStringList texts;
    QTimer::singleShot(0, this, [&texts] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      for (QAction* action : menu->actions())
        if (!action->isSeparator()) texts << action->text().section(QLatin1Char('\t'), 0, 0);
      menu->close();
    });
    const QPoint at(40, 40);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view_->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view_->viewport(), &event);
    return texts;
  };
  const QStringList marquee = menuTexts(1073);
  QCOMPARE(Host().CurrentTool(), 1073);
  QVERIFY2(marquee.size() > 9, qPrintable(marquee.join(QLatin1Char(' '))));
  QCOMPARE(marquee.mid(0, 2), (QStringList{QStringLiteral("全选"), QStringLiteral("取消选区")}));
  QCOMPARE(marquee.last(), QStringLiteral("竖向拼贴"));
  QVERIFY(!menuTexts(1025).contains(QStringLiteral("全选")));
}

QTEST_MAIN(SelectMenuTest)
#include "SelectMenuTest.moc"
