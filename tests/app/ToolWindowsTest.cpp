// The tools palette, the options bar and the brush preset window in the real
// main window (offscreen): choosing tools by letter and by the palette, the
// hint and the panel that follow, the box and slider pairs, the colour range
// check and the preset window that mirrors the bar.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QSlider>
#include <QToolBar>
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
#include "app/ToolWindows.h"
#include "history/History.h"
#include "selection/SelectionMask.h"
#include "selection/SetSelection.h"
#include "tools/Tool.h"
#include "tools/ToolHost.h"
#include "ui/BrushPresetWindow.h"
#include "ui/CLumaroView.h"
#include "ui/ColourSwatch.h"
#include "ui/OptionSliderBox.h"
#include "ui/StatusBarPanel.h"
#include "ui/ToolOptionsBar.h"
#include "ui/ToolsPalette.h"

using namespace lumaro;

namespace {

// A tool that only exists, so that its palette button is enabled.
class IdleTool : public Tool {};

void Wheel(QWidget* target, int delta) {
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &wheel);
}

}  // namespace

class ToolWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void startsWithTheHandAndItsPanel();
  void rectangleMarqueeDraggedOverTheView();
  void lettersAndPaletteChooseTools();
  void lettersStayInTheBarsBoxes();
  void boxAndSliderPairs();
  void programToggledChecksAndTheColourRange();
  void presetWindowMirrorsTheBar();
  void paletteCommands();

 private:
  CMainFrame& Frame() { return *app_->MainFrame(); }
  ToolHost& Host() { return Frame().GetWorkspace().toolHost; }
  ToolOptionsBar& Bar() { return Frame().Tools().OptionsBar(); }
  template <typename Widget>
  Widget* Control(int id) {
    auto* control = qobject_cast<Widget*>(Bar().Control(id));
    if (!control) qFatal("no control %d", id);
    return control;
  }
  QString Hint() { return Frame().StatusPanel()->Pane(1)->text(); }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &Frame();
    QTest::keyClick(focus, Qt::Key(key), modifiers);
  }
  // Replaces the box's text in one edit, as a paste does.
  void Type(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    box->insert(text);
  }

  std::unique_ptr<testing::ScopedLocations> locations_;
  std::unique_ptr<testing::ScriptedPrompt> prompt_;
  std::unique_ptr<CLumaroApp> app_;
  CLumaroView* view_ = nullptr;
};

void ToolWindowsTest::initTestCase() {
  locations_ = std::make_unique<testing::ScopedLocations>(true);
  prompt_ = std::make_unique<testing::ScriptedPrompt>();
  app_ = std::make_unique<CLumaroApp>(testing::EditorStartOptions(*locations_));
  QVERIFY(app_->InitInstance({}));
  // Wide enough for the longest panel: a narrow bar moves panels into its overflow menu.
  Frame().showNormal();
  Frame().setGeometry(0, 0, 1600, 900);
  Frame().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&Frame()));

  auto document = std::make_unique<CLumaroDoc>(Frame().GetWorkspace());
  QCOMPARE(document->Image().CreateImage(Frame().GetWorkspace().NextDocumentNumber(), {120, 90, 2834}), 1);
  CChildFrame* child = Frame().ShowDocument(std::move(document));
  child->showMaximized();
  Frame().MdiArea()->setActiveSubWindow(child);
  view_ = child->View();
  QTRY_VERIFY(Host().ActiveView() == view_);
}

void ToolWindowsTest::cleanupTestCase() {
  Frame().close();
  app_.reset();
}

void ToolWindowsTest::startsWithTheHandAndItsPanel() {
  ToolsPalette& palette = Frame().Tools().Palette();
  QCOMPARE(Host().CurrentTool(), int(kHandTool));
  QVERIFY(palette.Button(kHandTool)->IsCurrent());
  QVERIFY(Bar().PanelShown(kZoomPanel));
  QVERIFY(!Bar().PanelShown(kBrushPanel));
  // Floating at its home place, with the palette's pictures and tips.
  QVERIFY(palette.isFloating() && palette.isVisible());
  QCOMPARE(palette.pos(), Frame().screen()->geometry().topLeft() + ToolsPalette::kHome);
  QCOMPARE(palette.Button(kBrushTool)->toolTip(), QStringLiteral("画笔工具 (B)"));
  QCOMPARE(palette.SwapButton()->toolTip(), QStringLiteral("交换前景色和背景色 (X)"));
  // No address is configured: no link button shows.
  for (int id = 1149; id <= 1154; ++id) QVERIFY(palette.LinkButton(id)->isHidden());
  // The measure readouts before any line.
  QCOMPARE(Frame().findChild<QLabel*>(QStringLiteral("readout4"))->text(), QStringLiteral("A:"));
}

void ToolWindowsTest::lettersAndPaletteChooseTools() {
  Host().Tools().Register(kEyedropperTool, std::make_unique<IdleTool>());
  ToolsPalette& palette = Frame().Tools().Palette();
  Key(Qt::Key_B);
  QCOMPARE(Host().CurrentTool(), int(kBrushTool));
  QVERIFY(Bar().PanelShown(kBrushPanel) && !Bar().PanelShown(kZoomPanel));
  QCOMPARE(Hint(), QStringLiteral("点按并拖移以用前景色绘图。要用附加选项，使用Shift键。"));

  // M from the brush: rectangle, ellipse, rectangle.
  const int marquees[] = {kRectangleMarqueeTool, kEllipseMarqueeTool, kRectangleMarqueeTool};
  for (const int expected : marquees) {
    Key(Qt::Key_M);
    QCOMPARE(Host().CurrentTool(), expected);
    QVERIFY(palette.Button(expected)->IsCurrent());
  }
  QVERIFY(Bar().PanelShown(kSelectionModePanel) && !Bar().PanelShown(kBrushPanel));
  QCOMPARE(Hint(), QStringLiteral("绘制矩形选区或移动选区外框。要用附加选项，使用Shift键。"));

  // A tool without code behind it keeps its button disabled; the eyedropper's works.
  QVERIFY(!palette.Button(kCropTool)->isEnabled());
  QVERIFY(palette.Button(kEyedropperTool)->isEnabled());
  QTest::mouseClick(palette.Button(kEyedropperTool), Qt::LeftButton);
  QCOMPARE(Host().CurrentTool(), int(kEyedropperTool));
  QVERIFY(palette.Button(kEyedropperTool)->IsCurrent() && !palette.Button(kRectangleMarqueeTool)->IsCurrent());
  QVERIFY(Bar().PanelShown(kEyedropperPanel) && !Bar().PanelShown(kSelectionModePanel));
  QCOMPARE(Hint(), QStringLiteral("点按并拖移可选取新的前景色。"));

  // Alt+2 presses the second selection mode of a selection tool; X and D the colours.
  Key(Qt::Key_W);
  Key(Qt::Key_2, Qt::AltModifier);
  QVERIFY(Control<QAbstractButton>(1048)->isChecked());
  QCOMPARE(Host().Options().selectionMode, SelectionMode::Add);
  Key(Qt::Key_X);
  QCOMPARE(palette.Foreground()->Colour(), kWhite);
  Key(Qt::Key_D);
  QCOMPARE(palette.Foreground()->Colour(), kBlack);
  Host().Tools().Register(kEyedropperTool, nullptr);
}

void ToolWindowsTest::lettersStayInTheBarsBoxes() {
  Key(Qt::Key_W);
  auto* range = Control<QLineEdit>(1071);
  range->setFocus();
  range->setText(QStringLiteral("3"));
  range->end(false);
  QTest::keyClick(range, Qt::Key_B);
  QTest::keyClick(range, Qt::Key_BracketRight);
  QCOMPARE(range->text(), QStringLiteral("3b]"));
  QCOMPARE(Host().CurrentTool(), int(kMagicWandTool));
  range->setText(QStringLiteral("32"));
  view_->setFocus();
}

void ToolWindowsTest::boxAndSliderPairs() {
  Key(Qt::Key_B);
  OptionSliderBox* opacity = Bar().BrushPair(OptionBox::BrushOpacity);
  OptionSliderBox* diameter = Bar().BrushPair(OptionBox::BrushDiameter);

  // The bar lays its panels out when the events are served.
  QTRY_VERIFY(opacity->Box()->isVisible());
  // A number out of range leaves the slider, one in range moves it.
  Type(opacity->Box(), QStringLiteral("150"));
  QCOMPARE(opacity->Slider()->value(), 100);
  QCOMPARE(Host().Options().brushOpacity, 100);
  Type(opacity->Box(), QStringLiteral("50"));
  QCOMPARE(opacity->Slider()->value(), 50);
  QCOMPARE(Host().Options().brushOpacity, 50);
  // Leaving the box writes it from the slider.
  view_->setFocus();
  QCOMPARE(opacity->Box()->text(), QStringLiteral("50%"));

  // Up and Down step within the range; the wheel of the bar raises towards the user.
  const struct {
    OptionSliderBox* pair;
    int start;
    int key;    // or 0 for a wheel turn
    int delta;  // the wheel's
    int expected;
    const char* text;
  } steps[] = {
      {diameter, 400, Qt::Key_Up, 0, 401, "401"},   {diameter, 500, Qt::Key_Up, 0, 500, "500"},
      {diameter, 1, Qt::Key_Down, 0, 1, "1"},       {opacity, 60, 0, -120, 61, "61%"},
      {opacity, 60, 0, 120, 59, "59%"},             {opacity, 100, 0, -120, 100, "100%"},
  };
  for (const auto& step : steps) {
    step.pair->Show(step.start);
    if (step.key != 0)
      QTest::keyClick(step.pair->Box(), Qt::Key(step.key));
    else
      Wheel(step.pair->Box(), step.delta);
    QCOMPARE(step.pair->Slider()->value(), step.expected);
    QCOMPARE(step.pair->Box()->text(), QString::fromUtf8(step.text));
  }
  QCOMPARE(Host().Options().brushDiameter, 1);
  QCOMPARE(Host().Options().brushOpacity, 100);

  // A slider move writes the box and the option.
  diameter->Slider()->setValue(37);
  QCOMPARE(diameter->Box()->text(), QStringLiteral("37"));
  QCOMPARE(Host().Options().brushDiameter, 37);
  // "]" changes the bar as it changes the option.
  view_->setFocus();
  Key(Qt::Key_BracketRight);
  QCOMPARE(Host().Options().brushDiameter, 48);
  QCOMPARE(diameter->Slider()->value(), 48);
  QCOMPARE(diameter->Box()->text(), QStringLiteral("48"));
}

void ToolWindowsTest::programToggledChecksAndTheColourRange() {
  Key(Qt::Key_W);
  auto* contiguous = Control<QCheckBox>(1072);
  QTRY_VERIFY(contiguous->isVisible());
  QTest::mouseClick(contiguous, Qt::LeftButton);
  QVERIFY(contiguous->isChecked() && Host().Options().contiguous);
  QTest::mouseClick(contiguous, Qt::LeftButton);
  QVERIFY(!contiguous->isChecked() && !Host().Options().contiguous);

  // A range typed for the wand is the bucket's too.
  auto* range = Control<QLineEdit>(1071);
  Type(range, QStringLiteral("40"));
  QCOMPARE(Host().Options().colourRange, 40);
  view_->setFocus();
  Key(Qt::Key_G);
  QCOMPARE(Host().CurrentTool(), int(kPaintBucketTool));
  QVERIFY(Bar().PanelShown(kColourRangePanel) && Bar().PanelShown(kBucketOpacityPanel));
  QCOMPARE(range->text(), QStringLiteral("40"));

  // Out of 0..255 when the box is left: the message, and the range becomes 0.
  prompt_->Reset();
  Type(range, QStringLiteral("300"));
  QCOMPARE(Host().Options().colourRange, 40);
  view_->setFocus();
  QCOMPARE(range->text(), QStringLiteral("0"));
  QCOMPARE(Host().Options().colourRange, 0);
  QTRY_VERIFY(prompt_->Saw(QStringLiteral("颜色范围是0~255")));
  QCOMPARE(prompt_->texts.size(), 1);
}

void ToolWindowsTest::presetWindowMirrorsTheBar() {
  Key(Qt::Key_B);
  BrushPresetWindow& preset = Frame().Tools().PresetWindow();
  OptionSliderBox* barOpacity = Bar().BrushPair(OptionBox::BrushOpacity);
  barOpacity->Show(70);
  Host().Options().brushOpacity = 70;

  QVERIFY(ShowBrushPresetWindow(view_, view_->mapToGlobal(QPoint(20, 20))));
  QVERIFY(QTest::qWaitForWindowActive(&preset));
  OptionSliderBox* opacity = preset.Pair(OptionBox::BrushOpacity);
  QCOMPARE(opacity->Slider()->value(), 70);
  QCOMPARE(opacity->Box()->text(), QStringLiteral("70%"));
  QCOMPARE(preset.Pair(OptionBox::BrushDiameter)->Box()->text(), QString::number(Host().Options().brushDiameter));

  // The wheel of the preset window lowers towards the user; the bar follows.
  Wheel(opacity->Box(), -120);
  QCOMPARE(opacity->Slider()->value(), 69);
  QCOMPARE(barOpacity->Slider()->value(), 69);
  QCOMPARE(barOpacity->Box()->text(), QStringLiteral("69%"));
  QCOMPARE(Host().Options().brushOpacity, 69);
  // A typed number moves the bar too, which shows the text as typed.
  Type(opacity->Box(), QStringLiteral("45"));
  QCOMPARE(barOpacity->Slider()->value(), 45);
  QCOMPARE(barOpacity->Box()->text(), QStringLiteral("45"));
  QCOMPARE(Host().Options().brushOpacity, 45);

  // A click elsewhere: the window hides; shown again it reads the bar anew.
  Frame().activateWindow();
  QTRY_VERIFY(preset.isHidden());
  barOpacity->Show(33);
  QVERIFY(ShowBrushPresetWindow(view_, view_->mapToGlobal(QPoint(20, 20))));
  QCOMPARE(opacity->Box()->text(), QStringLiteral("33%"));
  QTest::mouseClick(preset.findChild<QAbstractButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
  QVERIFY(preset.isHidden());
  Frame().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&Frame()));
}

void ToolWindowsTest::paletteCommands() {
  ToolsPalette& palette = Frame().Tools().Palette();
  QCOMPARE(Frame().Command(32912)->text(), QStringLiteral("工具\tF4"));
  Frame().Command(32912)->trigger();
  QVERIFY(palette.isHidden());
  Frame().Command(32912)->trigger();
  QVERIFY(palette.isVisible());
  // Show/hide all, and the reset that floats the palette home again.
  Frame().Command(32795)->trigger();
  QVERIFY(palette.isHidden() && Frame().GetWorkspace().PalettesShown() == 0);
  Frame().Command(32795)->trigger();
  QVERIFY(palette.isVisible() && Frame().GetWorkspace().PalettesShown() == 1);
  palette.move(palette.pos() + QPoint(200, 100));
  Frame().Command(32869)->trigger();
  QCOMPARE(palette.pos(), Frame().screen()->geometry().topLeft() + ToolsPalette::kHome);
  QVERIFY2(Frame().Registry().Clashes().isEmpty(), qPrintable(Frame().Registry().Clashes().join(QStringLiteral("; "))));
}

// A rectangle marquee dragged with the mouse: the mask it installs and its history row.
void ToolWindowsTest::rectangleMarqueeDraggedOverTheView() {
  QTRY_VERIFY(Host().ActiveView() == view_);
  // A press just after the document became active again would be dropped.
  QTest::qWait(2 * int(kClickGuardMs));
  QVERIFY(Host().SelectTool(kRectangleMarqueeTool) == 1);
  ImageDocument& document = view_->Document();
  QWidget* canvas = view_->viewport();
  const auto client = [&](int x, int y) {
    const PixelPoint at = view_->Geometry().ImageToClient({x, y});
    return QPoint(at.x, at.y);
  };
  const QPoint from = client(10, 20);
  const QPoint to = client(50, 60);
  QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
  QVERIFY(Host().IsBusy());
  QTest::mouseMove(canvas, (from + to) / 2);
  QTest::mouseMove(canvas, to);
  QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
  QVERIFY(!Host().IsBusy());

  const LayerPtr mask = CurrentSelection(document);
  QVERIFY(mask);
  const PixelPoint first = view_->Geometry().ClientToImage({from.x(), from.y()});
  const PixelPoint last = view_->Geometry().ClientToImage({to.x(), to.y()});
  QCOMPARE(MaskRect(*mask), (CanvasRect{first.x, first.y, last.x, last.y}));
  QCOMPARE(CountValuesAtLeast(*mask, 100), int64_t(last.x - first.x) * (last.y - first.y));
  const History& history = document.GetHistory();
  QCOMPARE(history.RowName(history.GetStateCount()), QStringLiteral("矩形选区"));
  // Closing the window at the end asks nothing.
  document.SetDirty(0);
}

QTEST_MAIN(ToolWindowsTest)
#include "ToolWindowsTest.moc"
