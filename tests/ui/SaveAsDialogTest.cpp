// The save-as dialog as the user drives it (offscreen): a name typed with an
// extension of a format we write keeps it, whatever type the list shows; a
// name without one takes the type's extension; the toolkit adds nothing.
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include "TempDirectory.h"
#include "document/DocumentNames.h"
#include "ui/QtDocumentDialogs.h"

using namespace lumaro;

class SaveAsDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void typedNameAndChosenType_data();
  void typedNameAndChosenType();
};

void SaveAsDialogTest::typedNameAndChosenType_data() {
  QTest::addColumn<FileFormat>("format");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("saved");
  QTest::newRow("png typed, jpg shown") << FileFormat::Jpeg << "picos_edit.png" << "picos_edit.png";
  QTest::newRow("upper case kept") << FileFormat::Tiff << "Scan.JPEG" << "Scan.JPEG";
  QTest::newRow("no extension") << FileFormat::Jpeg << "picos_edit" << "picos_edit.jpg";
  QTest::newRow("unknown extension") << FileFormat::Png << "a.png.txt" << "a.png.txt.png";
  QTest::newRow("lvd") << FileFormat::Lvd << "layers" << "layers.lvd";
}

void SaveAsDialogTest::typedNameAndChosenType() {
  QFETCH(FileFormat, format);
  QFETCH(QString, typed);
  QFETCH(QString, saved);
  testing::TempDirectory temp;
  QtDocumentDialogs dialogs(nullptr, QString());
  QString defaultSuffix = QStringLiteral("not seen");
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    defaultSuffix = dialog->defaultSuffix();
    // The type first, then the name, as a user who knows what they want.
    dialog->selectNameFilter(FormatInfo(format)->saveFilter);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name || !QTest::qWaitForWindowActive(dialog)) return dialog->reject();
    name->setFocus();
    name->clear();
    QTest::keyClicks(name, typed);
    QTest::keyClick(name, Qt::Key_Return);
    if (dialog->isVisible()) dialog->reject();
  });
  const QString path = dialogs.AskSaveAsPath(QStringLiteral("未标题1"), temp.Path());
  QCOMPARE(defaultSuffix, QString());
  QCOMPARE(path, temp.Path() + saved);
}

QTEST_MAIN(SaveAsDialogTest)
#include "SaveAsDialogTest.moc"
