// The conventions the adjustment dialogs share, driven through their widgets
// (offscreen): a slider and its key-forwarding box, OK's conditions, the
// Curves timer and a histogram without a mean.
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QWheelEvent>
#include <QtTest>
#include <vector>

#include "ui/CurvesDialog.h"
#include "ui/LevelsDialog.h"
#include "ui/ToneCurveControl.h"
#include "ui/ToneDialogs.h"
#include "workspace/DialogPositions.h"

using namespace lumaro;

class AdjustmentDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void boxAndSliderKeepInStep();
  void okConditions();
  void curvesPreviewsOnReleaseAndOnTheTimer();
  void levelsWithoutAMeanDrawsNoBars();
};

void AdjustmentDialogsTest::boxAndSliderKeepInStep() {
  DialogPositions positions;
  std::vector<int> shown;
  SaturationDialog dialog([&shown](int v) { shown.push_back(v); }, positions, nullptr);
  auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("1014"));
  auto* slider = dialog.findChild<QSlider*>(QStringLiteral("1015"));
  QVERIFY(box && slider);
  QCOMPARE(box->text(), QStringLiteral("0"));
  QCOMPARE(slider->value(), 100);

  // Typed within the range: the slider follows; outside it: ignored.
  box->selectAll();
  QTest::keyClicks(box, QStringLiteral("-30"));
  QCOMPARE(slider->value(), 70);
  QTest::keyClicks(box, QStringLiteral("0"));  // "-300"
  QCOMPARE(slider->value(), 70);
  QCOMPARE(box->text(), QStringLiteral("-300"));

  // Up and Down step by one and rewrite the box; the wheel towards the user adds one.
  QTest::keyClick(box, Qt::Key_Up);
  QCOMPARE(box->text(), QStringLiteral("-29"));
  QTest::keyClick(box, Qt::Key_Down);
  QTest::keyClick(box, Qt::Key_Down);
  QCOMPARE(dialog.Value(), -31);
  QWheelEvent towardsUser(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(box, &towardsUser);
  QCOMPARE(dialog.Value(), -30);
  // Clamped at the ends of the range.
  slider->setValue(200);
  QTest::keyClick(box, Qt::Key_Up);
  QCOMPARE(dialog.Value(), 100);
  QCOMPARE(shown, (std::vector<int>{-3, -30, -29, -30, -31, -30, 100}));
}

void AdjustmentDialogsTest::okConditions() {
  DialogPositions positions;
  ColorBalanceDialog balance(nullptr, positions, nullptr);
  QVERIFY(!balance.Applies());
  balance.findChild<QSlider*>(QStringLiteral("1018"))->setValue(101);
  QVERIFY(balance.Applies());
  QCOMPARE(balance.Settings().magentaGreen, 1);
  balance.findChild<QSlider*>(QStringLiteral("1018"))->setValue(100);
  QVERIFY(!balance.Applies());

  // Enter in a box is OK, and OK remembers where the dialog was.
  BrightnessContrastDialog brightness(nullptr, positions, nullptr);
  brightness.move(250, 300);
  brightness.show();
  QTest::keyClick(brightness.findChild<QLineEdit*>(QStringLiteral("1004")), Qt::Key_Return);
  QCOMPARE(brightness.result(), int(QDialog::Accepted));
  QCOMPARE(positions.Place(BrightnessContrastDialog::kDialogId, 10, 10, 1920, 1080),
           (DialogCorner{brightness.pos().x(), brightness.pos().y()}));
}

void AdjustmentDialogsTest::curvesPreviewsOnReleaseAndOnTheTimer() {
  DialogPositions positions;
  int previews = 0;
  ToneTable last{};
  CurvesDialog dialog([&](const ToneTable& t) { ++previews, last = t; }, positions, nullptr);
  dialog.show();
  ToneCurveControl* editor = dialog.Editor();
  QVERIFY(!dialog.Previewed());  // OK now would record nothing

  // Pressing on the curve inserts a point: previewed at once.
  QTest::mousePress(editor, Qt::LeftButton, {}, QPoint(90, 91));
  QCOMPARE(previews, 1);
  QMouseEvent move(QEvent::MouseMove, QPointF(90, 40), editor->mapToGlobal(QPointF(90, 40)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(editor, &move);
  QCOMPARE(editor->Curve().Point(2), (CurvePoint{90, 40}));
  // The timer brings the preview up to date 100 ms after the move, while the button is still down.
  QTRY_COMPARE(previews, 2);
  QVERIFY(!editor->Curve().Changed());
  QTest::mouseRelease(editor, Qt::LeftButton, {}, QPoint(90, 40));
  QCOMPARE(previews, 3);
  QVERIFY(last[128] > 128);
  QCOMPARE(dialog.Table(), last);
  QVERIFY(dialog.Previewed());
}

void AdjustmentDialogsTest::levelsWithoutAMeanDrawsNoBars() {
  DialogPositions positions;
  Histogram few{};
  few[200] = 60;  // 20 pixels of level 200: the mean is 60 / 256 = 0
  LevelsDialog dialog(few, 0, nullptr, positions, nullptr);
  const QImage shown = dialog.grab().toImage();
  // The column of level 200 above the ramp stays the dialog's background.
  QCOMPARE(shown.pixelColor(220, 140), shown.pixelColor(220, 100));
  QVERIFY(!dialog.Changed());
}

QTEST_MAIN(AdjustmentDialogsTest)
#include "AdjustmentDialogsTest.moc"
