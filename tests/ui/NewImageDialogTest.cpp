// Dialog 241 driven through its widgets, and the document's refusal of the
// first new request (offscreen).
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "ScriptedPrompt.h"
#include "TempDirectory.h"
#include "app/CLumaroDoc.h"
#include "workspace/Workspace.h"
#include "document/PresetFile.h"
#include "ui/NewImageDialog.h"

using namespace lumaro;

namespace {

// Drives the new-image dialog through child widgets found by object name, then asks CLumaroDoc for
// new documents with scripted answers. Presets go from a file in a temporary directory into the
// dialog's user list, and OK writes the list back to that file. ScriptedPrompt collects message
// texts, so an empty list proves that a path ran without a message. FixedDialogs stands in for the
// user on the document side and counts how often the size is asked for.
class FixedDialogs : public DocumentDialogs {
 public:
  std::optional<NewImageSize> AskNewImage() override {
    // The count tells a request that was turned down before the question from one turned down
    // after it.
    ++asked;
    return NewImageSize{16, 16, 2834};
  }
  std::optional<int> AskJpegOptions() override { return 8; }
  std::optional<TiffChoice> AskTiffOptions() override { return TiffChoice{}; }
  QString AskSaveAsPath(const QString&, const QString&) override { return {}; }
  int asked = 0;
};

}  // namespace

class NewImageDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void presetsUnitsAndOk();
  void badValuesShowTheMessageAndStayOpen();
  void firstNewRequestIsDeclined();
};

void NewImageDialogTest::presetsUnitsAndOk() {
  testing::ScriptedPrompt prompt;
  testing::TempDirectory temp;
  const QString presets = temp.Path() + PresetFileName();
  // Written before the dialog is built, so its user list has one entry to show on opening.
  QVERIFY(WritePresetFile(presets, {{5, 7, kUnitInches, 200, kPerInch}}));

  NewImageDialog dialog(presets);
  dialog.show();
  QCOMPARE(dialog.windowTitle(), QStringLiteral("新建图像"));
  auto* builtIn = dialog.findChild<QComboBox*>(QStringLiteral("1081"));
  auto* user = dialog.findChild<QComboBox*>(QStringLiteral("1078"));
  auto* width = dialog.findChild<QLineEdit*>(QStringLiteral("1007"));
  auto* height = dialog.findChild<QLineEdit*>(QStringLiteral("1009"));
  auto* resolution = dialog.findChild<QLineEdit*>(QStringLiteral("1012"));
  auto* unit = dialog.findChild<QComboBox*>(QStringLiteral("1010"));
  QVERIFY(builtIn && user && width && height && resolution && unit);
  QCOMPARE(builtIn->count(), 17);
  QCOMPARE(builtIn->currentIndex(), 9);
  QCOMPARE(user->count(), 1);
  QCOMPARE(user->itemText(0), QStringLiteral("5.00 x 7.00  (英寸)"));
  QCOMPARE(width->text(), QStringLiteral("8.90"));
  QCOMPARE(resolution->text(), QStringLiteral("300"));

  builtIn->setCurrentIndex(0);
  // QComboBox emits activated only when a user picks an entry, not on setCurrentIndex, so the test
  // emits it to run the dialog's handler.
  emit builtIn->activated(0);
  QCOMPARE(width->text(), QStringLiteral("640"));
  QCOMPARE(unit->currentIndex(), int(kUnitPixels));

  // Typing into the width and leaving the field takes the value.
  width->setText(QStringLiteral("1200"));
  QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
  // The event is sent directly, so the test does not depend on which window really holds the
  // focus. The rewritten text "1200.00" shows that the field was read and formatted again.
  QCoreApplication::sendEvent(width, &leave);
  QCOMPARE(width->text(), QStringLiteral("1200.00"));

  // Add to presets, then OK writes the presets file.
  dialog.findChild<QPushButton*>(QStringLiteral("1079"))->click();
  QCOMPARE(user->count(), 2);
  // The 480 was not typed: it is the height that built-in preset 0 left in its field.
  QCOMPARE(user->currentText(), QStringLiteral("1200 x 480  (像素)"));
  dialog.findChild<QPushButton*>(QStringLiteral("ok"))->click();
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QVERIFY(dialog.Result());
  QCOMPARE(dialog.Result()->width, 1200);
  QCOMPARE(dialog.Result()->height, 480);
  QCOMPARE(dialog.Result()->resolution, 2835);
  // One preset from the start plus the one just added, counted in the file and not in the dialog's
  // list.
  QCOMPARE(ReadPresetFile(presets).size(), size_t(2));
  QVERIFY(prompt.texts.isEmpty());
}

void NewImageDialogTest::badValuesShowTheMessageAndStayOpen() {
  testing::ScriptedPrompt prompt;
  NewImageDialog dialog(QString{});
  dialog.show();
  auto* width = dialog.findChild<QLineEdit*>(QStringLiteral("1007"));
  auto* height = dialog.findChild<QLineEdit*>(QStringLiteral("1009"));
  auto* unit = dialog.findChild<QComboBox*>(QStringLiteral("1010"));
  unit->setCurrentIndex(kUnitPixels);
  emit unit->activated(kUnitPixels);
  width->setText(QStringLiteral("6000"));
  height->setText(QStringLiteral("4000"));
  dialog.findChild<QPushButton*>(QStringLiteral("ok"))->click();
  // 6000 x 4000 is 24 million pixels, over the 20 million that the message names.
  QCOMPARE(prompt.texts, QStringList{QStringLiteral("新图像不能超过2千万像素!")});
  QVERIFY(dialog.isVisible());
  // A refused OK drops the typed 6000 and the pixel unit and puts the opening values back.
  QCOMPARE(width->text(), QStringLiteral("8.90"));
  QCOMPARE(unit->currentIndex(), int(kUnitCentimetres));

  // Without installation no preset can be added.
  prompt.Reset();
  dialog.findChild<QPushButton*>(QStringLiteral("1079"))->click();
  // The reset above removed the size message, so the list holds just this one.
  QCOMPARE(prompt.texts, QStringList{QStringLiteral("需要先安装Lumaro, 然后才能添加预置尺寸!")});
  dialog.findChild<QPushButton*>(QStringLiteral("cancel"))->click();
  QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void NewImageDialogTest::firstNewRequestIsDeclined() {
  testing::ScriptedPrompt prompt;
  testing::TempDirectory temp;
  Workspace workspace;
  QCOMPARE(workspace.Store().Open(temp.Path()), 1);
  FixedDialogs dialogs;
  CLumaroDoc first(workspace);
  QCOMPARE(first.OnNewDocument(dialogs), 0);
  // Refused before any question: the dialogs object was not used.
  QCOMPARE(dialogs.asked, 0);
  QVERIFY(!workspace.TakeFirstNewRequest());  // taken by the first request

  // With the first request already used up, a file waiting in the queue is now the reason for the
  // refusal.
  workspace.fileQueue.Enqueue({QStringLiteral("/x.png")});
  CLumaroDoc busy(workspace);
  QCOMPARE(busy.OnNewDocument(dialogs), 0);
  QCOMPARE(dialogs.asked, 0);
  workspace.fileQueue.End();

  CLumaroDoc second(workspace);
  QCOMPARE(second.OnNewDocument(dialogs), 1);
  // The two refused requests used up no number, so the first document that is created gets 1.
  QCOMPARE(second.Title(), QStringLiteral("未标题1"));
  CLumaroDoc third(workspace);
  QCOMPARE(third.OnNewDocument(dialogs), 1);
  QCOMPARE(third.Title(), QStringLiteral("未标题2"));
  QVERIFY(prompt.texts.isEmpty());
}

QTEST_MAIN(NewImageDialogTest)
#include "NewImageDialogTest.moc"
