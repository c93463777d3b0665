// The toolkit's own dialogs and buttons speak Chinese once its translations
// are installed: the open and save dialogs of the editor, the standard
// buttons, the window menu of a document window (offscreen).
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "ui/ChineseTranslations.h"
#include "ui/QtDocumentDialogs.h"

using namespace lumaro;

namespace {

// The texts of the file dialog that is up, then it is cancelled.
QStringList FileDialogTexts() {
  QStringList texts;
  // Called from a timer that fires inside the dialog's own modal loop, so the active modal widget
  // is the dialog under test.
  auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
  // A marker text makes the caller's comparison fail with a readable reason instead of reaching
  // through a null pointer.
  if (!dialog) return {QStringLiteral("no file dialog")};
  // These are the object names QFileDialog gives its own labels. The order here, labels first and
  // buttons after, is the order of the expected lists.
  for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
    texts << dialog->findChild<QLabel*>(QLatin1String(label))->text();
  for (QPushButton* button : dialog->findChild<QDialogButtonBox*>()->findChildren<QPushButton*>())
    texts << button->text();
  // Ends the modal loop; until then the call that opened the dialog does not return.
  dialog->reject();
  return texts;
}

}  // namespace

class ToolkitTextsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this before the other slots, so the translations are in place when the first
  // dialog builds its texts.
  void initTestCase() { QVERIFY(InstallChineseTranslations(*QCoreApplication::instance())); }
  void openAndSaveDialogs();
  void standardButtonsAndTheWindowMenu();
};

void ToolkitTextsTest::openAndSaveDialogs() {
  QtDocumentDialogs dialogs(nullptr, QString());
  QStringList open;
  // Set up before the blocking call: the timer fires once the dialog runs its event loop.
  QTimer::singleShot(0, [&open] { open = FileDialogTexts(); });
  // A cancelled open dialog gives no value, a cancelled save dialog below an empty path.
  QVERIFY(!dialogs.AskOpenPaths(QString()));
  QCOMPARE(open, QStringList({QStringLiteral("查找范围："), QStringLiteral("文件名称(&N)："),
                              QStringLiteral("文件类型："), QStringLiteral("打开(&O)"), QStringLiteral("取消")}));
  QStringList save;
  QTimer::singleShot(0, [&save] { save = FileDialogTexts(); });
  QVERIFY(dialogs.AskSaveAsPath(QStringLiteral("未标题-1"), QString()).isEmpty());
  // The same texts as for opening, except for the accepting button.
  QCOMPARE(save, QStringList({QStringLiteral("查找范围："), QStringLiteral("文件名称(&N)："),
                              QStringLiteral("文件类型："), QStringLiteral("保存(&S)"), QStringLiteral("取消")}));
}

void ToolkitTextsTest::standardButtonsAndTheWindowMenu() {
  const struct {
    QDialogButtonBox::StandardButton button;
    const char16_t* text;
  } buttons[] = {{QDialogButtonBox::Ok, u"确定"},    {QDialogButtonBox::Cancel, u"取消"},
                 {QDialogButtonBox::Yes, u"是(&Y)"}, {QDialogButtonBox::No, u"否(&N)"},
                 {QDialogButtonBox::Open, u"打开"},  {QDialogButtonBox::Save, u"保存"}};
  for (const auto& b : buttons) {
    // A box with a single button per round, so the lookup by role can find no other.
    QDialogButtonBox box(b.button);
    QCOMPARE(box.button(b.button)->text(), QString::fromUtf16(b.text));
  }
  QMdiSubWindow window;
  QStringList items;
  // Separators carry no text and would put empty entries in the list.
  for (QAction* action : window.systemMenu()->actions())
    if (!action->isSeparator()) items << action->text();
  QCOMPARE(items, QStringList({QStringLiteral("恢复(&R)"), QStringLiteral("移动(&M)"), QStringLiteral("大小(&S)"),
                               QStringLiteral("最小化(&N)"), QStringLiteral("最大化(&X)"), QStringLiteral("置顶(&T)"),
                               QStringLiteral("关闭(&C)")}));
}

QTEST_MAIN(ToolkitTextsTest)
#include "ToolkitTextsTest.moc"
