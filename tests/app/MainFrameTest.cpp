// The real main window, started as the application starts it (offscreen,
// with its folders in a temporary directory): menus and commands, status
// panes, the progress bar, the window arrangements, closing and shutdown.
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QComboBox>
#include <QMdiArea>
#include <QMimeData>
#include <QSignalSpy>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>
#include <memory>

#include "ScriptedPrompt.h"
#include "TempDirectory.h"
#include "app/CChildFrame.h"
#include "app/CLumaroApp.h"
#include "app/CLumaroDoc.h"
#include "app/CMainFrame.h"
#include "app/commands/CommandActions.h"
#include "app/commands/CommandRegistry.h"
#include "ui/ScratchDiskDialog.h"
#include "ui/StatusBarPanel.h"

using namespace lumaro;

namespace {

// A document window whose save prompt can be cancelled.
class TestChild : public CChildFrame {
 public:
  TestChild(CMainFrame& frame, std::function<bool()>* query) : CChildFrame(frame), query_(query) {}

 protected:
  bool QueryClose() override { return (*query_)(); }

 private:
  std::function<bool()>* query_;
};

QList<QAction*> AllActions(QMenuBar* bar) {
  QList<QAction*> found;
  std::function<void(QMenu*)> walk = [&](QMenu* menu) {
    for (QAction* action : menu->actions()) {
      if (action->menu())
        walk(action->menu());
      else if (!action->isSeparator())
        found << action;
    }
  };
  for (QAction* top : bar->actions())
    if (top->menu()) walk(top->menu());
  return found;
}

// The submenu titled `title` of a menu.
QMenu* Submenu(const QList<QAction*>& items, const QString& title) {
  for (QAction* item : items)
    if (item->menu() && item->text() == title) return item->menu();
  return nullptr;
}

}  // namespace

class MainFrameTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void startsWithTheWorkspaceRunning();
  void menusCarryTheirCommands();
  void aRegisteredGroupBuildsItsMenu();
  void everyShortcutBelongsToOneCommand();
  void statusPanesAndProgressBar();
  void statusBarAndTitleBarStayOnTheScreen();
  void barsToggleWithF9AndF10();
  void droppedFilesQueueAndDoubleClickOnTheEmptyArea();
  void droppedFilesTakeTheCascadePlaces();
  void scratchDiskDialogListsDisksAndRemembersTheChoice();
  void tilingAndCascadeFollowTheRules();
  void windowMenuListsTheWindows();
  void closeAllStopsAtACancelledPrompt();
  void eachNewWindowTakesTheNextCascadePlace();
  void batchOpenSavePromptAndCleaning();
  void shutdownJoinsTheWorkersAndRemovesTheScratchFile();
  void recentFilesComeBackInTheNextRun();

 private:
  CMainFrame& Frame() { return *app_->MainFrame(); }
  TestChild* AddChild();

  std::unique_ptr<testing::ScopedLocations> locations_;
  std::unique_ptr<testing::ScriptedPrompt> prompt_;
  std::unique_ptr<CLumaroApp> app_;
  StartOptions options_;
  QString lockPath_;
  std::function<bool()> query_ = [] { return true; };
};

void MainFrameTest::initTestCase() {
  locations_ = std::make_unique<testing::ScopedLocations>(true);
  prompt_ = std::make_unique<testing::ScriptedPrompt>();
  StartOptions& options = options_;
  options.startupWait = false;
  lockPath_ = locations_->Locations().cacheDirectory + QStringLiteral("lumaro.lock");
  QDir().mkpath(locations_->Locations().cacheDirectory);
  options.instanceLockPath = lockPath_;
  options.askInstallChoice = [] { return 3; };
  app_ = std::make_unique<CLumaroApp>(options);
  QVERIFY(app_->InitInstance({QStringLiteral("picture.png")}));
  QVERIFY(app_->MainFrame());
  QVERIFY(Frame().isVisible());
  QCOMPARE(prompt_->texts, QStringList());

  // A second copy is turned away while this one runs.
  CLumaroApp second(options);
  QVERIFY(!second.InitInstance({}));
  QCOMPARE(prompt_->texts, QStringList{QStringLiteral("Lumaro 正在运行中!")});
  prompt_->Reset();
}

void MainFrameTest::startsWithTheWorkspaceRunning() {
  Workspace& workspace = Frame().GetWorkspace();
  QCOMPARE(int(workspace.Running()), 1);
  QVERIFY(workspace.Store().IsOpen());
  QCOMPARE(workspace.scratchDirectory, locations_->Locations().cacheDirectory);
  QVERIFY(QFileInfo::exists(workspace.Store().FilePath()));
  QCOMPARE(workspace.WorkBufferCapacity(), uint64_t{20000000});
  QVERIFY(workspace.WorkBuffer() != 0);
  QVERIFY(workspace.ScreenWidth() > 0);
  QVERIFY(Frame().Workers().Started());
  QTRY_VERIFY(Frame().Workers().Passes(WorkerLoops::kRender) > 0);
  QCOMPARE(Frame().MdiArea()->subWindowList().size(), 0);
  // The file named at start was tried as a document (it does not exist).
  QTRY_COMPARE(prompt_->texts, QStringList{QStringLiteral("这个文件不能被打开!")});
  QCOMPARE(app_->PendingOpenPaths(), QStringList());
  QCOMPARE(Frame().MdiArea()->subWindowList().size(), 0);
  prompt_->Reset();
  QCOMPARE(Frame().windowTitle(), QStringLiteral("Lumaro 图像处理软件"));
  // The program's own icon, drawn at each size it is asked for.
  for (int size : {16, 48, 256}) QCOMPARE(Frame().windowIcon().pixmap(size).size(), QSize(size, size));
  QCOMPARE(Frame().windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
}

void MainFrameTest::menusCarryTheirCommands() {
  const struct {
    int id;
    const char16_t* text;
    QKeySequence key;
    bool enabled;
  } commands[] = {
      {57600, u"新建(&N)\tCtrl+N", QKeySequence(Qt::CTRL | Qt::Key_N), true},
      {57601, u"打开(&O)...\tCtrl+O", QKeySequence(Qt::CTRL | Qt::Key_O), true},
      {57603, u"保存(&S)\tCtrl+S", QKeySequence(Qt::CTRL | Qt::Key_S), false},  // no document yet
      {57604, u"另存为(&A)...\tCtrl+Shift+S", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), false},
      {32783, u"关闭文件\tCtrl+W", QKeySequence(Qt::CTRL | Qt::Key_W), false},  // no window yet
      {32782, u"关闭所有文件\tCtrl+Alt+W", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W), false},
      {57665, u"退出，并打开Lumaro主页。(&X)", QKeySequence(), true},
      {32898, u"设置暂存盘", QKeySequence(), true},
      {59392, u"工具选项栏(&T)\tF9", QKeySequence(Qt::Key_F9), true},
      {59393, u"状态栏(&S)\tF10", QKeySequence(Qt::Key_F10), true},
      {57643, u"撤消\tCtrl+Z", QKeySequence(Qt::CTRL | Qt::Key_Z), false},  // no document yet
      {32905, u"向前\tCtrl+Shift+Z", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), false},
      {32906, u"返回\tCtrl+Alt+Z", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z), false},
      {32882, u"满画布显示", QKeySequence(), false},
      {32883, u"实际像素", QKeySequence(), false},
      {32884, u"打印尺寸", QKeySequence(), false},
      {32870, u"层叠", QKeySequence(), true},
      {32871, u"横向拼贴", QKeySequence(), true},
      {32872, u"竖向拼贴", QKeySequence(), true},
      {32922, u"Lumaro主页 ( 功能说明、实例介绍，软件下载 )", QKeySequence(), false},
      {57664, u"关于 Lumaro(&A)...", QKeySequence(), true},
  };
  const QList<QAction*> inMenus = AllActions(Frame().menuBar());
  for (const auto& c : commands) {
    QAction* action = Frame().Command(c.id);
    QVERIFY2(action, qPrintable(QString::number(c.id)));
    QCOMPARE(action->text(), QString::fromUtf16(c.text));
    QCOMPARE(action->shortcut(), c.key);
    QCOMPARE(action->data().toInt(), c.id);
    QCOMPARE(action->isEnabled(), c.enabled);
    QVERIFY(inMenus.contains(action));
  }
  QStringList titles;
  for (QAction* top : Frame().menuBar()->actions()) titles << top->text();
  QCOMPARE(titles, QStringList({QStringLiteral("文件(&F)"), QStringLiteral("编辑(&E)"), QStringLiteral("图像(&I)"),
                                QStringLiteral("图层(&L)"),
                                QStringLiteral("选择(&S)"), QStringLiteral("滤镜(&T)"), QStringLiteral("视图(&V)"), QStringLiteral("窗口(&W)"),
                                QStringLiteral("帮助(&H)")}));
  // The scratch-disk command sits under 编辑 → 设置.
  QMenu* settings = Submenu(Frame().menuBar()->actions()[1]->menu()->actions(), QStringLiteral("设置"));
  QVERIFY(settings && settings->actions().contains(Frame().Command(32898)));
  // The recent files: none yet (the file named at start did not open).
  QMenu* recent = Submenu(Frame().menuBar()->actions()[0]->menu()->actions(), QStringLiteral("最近文件"));
  QVERIFY(recent && !recent->isEnabled() && recent->actions().isEmpty());
  // The open dialog of the empty area and the batch-open step have no menu item.
  QVERIFY(Frame().Command(32803) && !inMenus.contains(Frame().Command(32803)));
  QVERIFY(Frame().Command(1095) && !inMenus.contains(Frame().Command(1095)));
  // No two commands share an id or a shortcut.
  QVERIFY2(Frame().Registry().Clashes().isEmpty(), qPrintable(Frame().Registry().Clashes().join(QStringLiteral("; "))));
}

void MainFrameTest::aRegisteredGroupBuildsItsMenu() {
  bool allowed = false;
  int runs = 0;
  QStringList listed;
  QString opened;
  CommandGroup group(QStringLiteral("测试(&T)"));
  group
      .Add({.id = 40001,
            .text = QStringLiteral("试一下(&Y)\tCtrl+Shift+Y"),
            .shortcuts = {QStringLiteral("Ctrl+Shift+Y")},
            .run = [&runs] { ++runs; },
            .enabled = [&allowed] { return allowed; }})
      .AddSeparator()
      .BeginSubmenu(QStringLiteral("更多"))
      .Add({.id = 40002, .text = QStringLiteral("里面"), .checked = [&allowed] { return allowed; }})
      .EndSubmenu()
      .AddList(QStringLiteral("列表"),
               [&listed, &opened] {
                 std::vector<Command> commands;
                 for (const QString& name : listed)
                   commands.push_back({.id = 40100, .text = name, .run = [&opened, name] { opened = name; }});
                 return commands;
               })
      .AddWithoutItem({.id = 40003, .shortcuts = {QStringLiteral("Ctrl+Shift+K")}});
  CommandRegistry registry;
  registry.Register(std::move(group));
  QMainWindow window;
  CommandActions actions;
  actions.Build(window, registry);

  QCOMPARE(window.menuBar()->actions().size(), 1);
  QMenu* menu = window.menuBar()->actions()[0]->menu();
  QCOMPARE(window.menuBar()->actions()[0]->text(), QStringLiteral("测试(&T)"));
  const QList<QAction*> items = menu->actions();
  QCOMPARE(items.size(), 4);
  QAction* action = actions.Action(40001);
  QCOMPARE(items[0], action);
  QCOMPARE(action->text(), QStringLiteral("试一下(&Y)\tCtrl+Shift+Y"));
  QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Y));
  QCOMPARE(action->data().toInt(), 40001);
  QVERIFY(items[1]->isSeparator());
  QMenu* more = Submenu(items, QStringLiteral("更多"));
  QVERIFY(more && more->actions() == QList<QAction*>{actions.Action(40002)});
  QVERIFY(actions.Action(40002)->isCheckable() && !actions.Action(40002)->isChecked());
  // A command without an item acts on its shortcut anywhere in the window.
  QVERIFY(window.actions().contains(actions.Action(40003)));

  // The rules are evaluated when the menu is about to show.
  QVERIFY(!action->isEnabled());
  allowed = true;
  emit menu->aboutToShow();
  QVERIFY(action->isEnabled());
  QVERIFY(actions.Action(40002)->isChecked());
  action->trigger();
  QCOMPARE(runs, 1);

  // A list is made anew when the lists are brought up to date, and is disabled while empty.
  QMenu* list = Submenu(items, QStringLiteral("列表"));
  QVERIFY(list && !list->isEnabled());
  listed = {QStringLiteral("甲"), QStringLiteral("乙")};
  actions.UpdateLists();
  QVERIFY(list->isEnabled());
  QCOMPARE(list->actions().size(), 2);
  QCOMPARE(list->actions()[1]->text(), QStringLiteral("乙"));
  list->actions()[1]->trigger();
  QCOMPARE(opened, QStringLiteral("乙"));
}

void MainFrameTest::everyShortcutBelongsToOneCommand() {
  testing::TempDirectory temp;
  const QString file = temp.Path() + QStringLiteral("w.png");
  QImage image(30, 20, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QVERIFY(image.save(file));
  QVERIFY(Frame().OpenDocumentFile(file));
  QMdiSubWindow* window = Frame().MdiArea()->currentSubWindow();
  QVERIFY(window);
  QVERIFY(Frame().Command(32783)->isEnabled() && Frame().Command(32782)->isEnabled());

  // Every key held by an action anywhere in the main window (the menus, the
  // commands without an item, the document windows' own menus) and by whom.
  QMap<QString, QList<QObject*>> holders;
  for (QAction* action : Frame().findChildren<QAction*>())
    for (const QKeySequence& key : action->shortcuts()) holders[key.toString(QKeySequence::PortableText)] << action;
  for (QShortcut* shortcut : Frame().findChildren<QShortcut*>())
    holders[shortcut->key().toString(QKeySequence::PortableText)] << shortcut;
  QStringList shared;
  for (auto it = holders.cbegin(); it != holders.cend(); ++it)
    if (it.value().size() > 1) shared << it.key();
  QVERIFY2(shared.isEmpty(), qPrintable(QStringLiteral("held more than once: ") + shared.join(QStringLiteral(", "))));
  // Each shortcut of the registry is held by its command's action.
  QVERIFY2(Frame().Registry().Clashes().isEmpty(), qPrintable(Frame().Registry().Clashes().join(QStringLiteral("; "))));
  for (const CommandGroup& group : Frame().Registry().Groups())
    for (const Command& command : group.Commands())
      for (const QString& shortcut : command.shortcuts) {
        const QString key =
            QKeySequence::fromString(shortcut, QKeySequence::PortableText).toString(QKeySequence::PortableText);
        QVERIFY2(holders.value(key) == QList<QObject*>{Frame().Command(command.id)}, qPrintable(key));
      }

  // Ctrl+W closes the document window, without a word on the console (but
  // for the offscreen platform's own remark on size hints).
  QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!This plugin does not support propagateSizeHints)")));
  QApplication::setActiveWindow(&Frame());
  window->widget()->setFocus();
  QCOMPARE(Frame().StatusPanel()->Pane(0)->text(), QStringLiteral("显示比率：100%"));
  QTest::keyClick(window->widget(), Qt::Key_W, Qt::ControlModifier);
  QTRY_COMPARE(Frame().MdiArea()->subWindowList().size(), 0);
  QVERIFY(!Frame().Command(32783)->isEnabled() && !Frame().Command(32782)->isEnabled());
  // With no document the display ratio goes.
  QCOMPARE(Frame().StatusPanel()->Pane(0)->text(), QString());
}

void MainFrameTest::statusPanesAndProgressBar() {
  StatusBarPanel* panel = Frame().StatusPanel();
  for (int i = 0; i < 6; ++i) QVERIFY(panel->Pane(i)->isVisible());
  QCOMPARE(panel->Pane(0)->width(), 150);
  QCOMPARE(panel->Pane(1)->width(), 380);
  QVERIFY(panel->Pane(2)->width() >= 200);
  QCOMPARE(panel->Pane(3)->text(), QStringLiteral("CAP"));
  QCOMPARE(panel->Pane(5)->text(), QStringLiteral("SCRL"));

  Frame().SetStatusText(QStringLiteral("显示比率：100%"));
  Frame().SetHintText(QStringLiteral("清理暂存盘"));
  QCOMPARE(panel->Pane(0)->text(), QStringLiteral("显示比率：100%"));
  QCOMPARE(panel->Pane(1)->text(), QStringLiteral("清理暂存盘"));
  // The core reaches the same panes through the Workspace.
  Frame().GetWorkspace().Frame().SetHintText(QStringLiteral("Alt+鼠标滚轮，可缩放显示图像。"));
  QCOMPARE(panel->Pane(1)->text(), QStringLiteral("Alt+鼠标滚轮，可缩放显示图像。"));

  QProgressBar* bar = panel->Progress();
  QCOMPARE(bar->parentWidget(), Frame().statusBar());
  QCOMPARE(bar->geometry(), QRect(545, 2, 165, 16));
  QCOMPARE(bar->minimum(), 0);
  QCOMPARE(bar->maximum(), 100);
  QCOMPARE(bar->value(), 0);

  Frame().StepProgress();  // no run: nothing
  QCOMPARE(bar->value(), 0);
  Frame().BeginProgress(3);
  Frame().StepProgress();
  QCOMPARE(bar->value(), 33);
  Frame().StepProgress();
  QCOMPARE(bar->value(), 66);
  Frame().StepProgress();
  Frame().StepProgress();  // the count stays at the total
  QCOMPARE(bar->value(), 100);
  QCOMPARE(panel->ProgressCount(), 3);
  Frame().BeginProgress(7);  // a new run starts from 0
  QCOMPARE(bar->value(), 0);
  Frame().StepProgress();
  QCOMPARE(bar->value(), 14);
  Frame().EndProgress();
  QCOMPARE(bar->value(), 0);
  QCOMPARE(panel->ProgressTotal(), 0);

  // From another thread the call is carried to the GUI thread.
  std::thread worker([&] { Frame().GetWorkspace().Frame().SetStatusText(QStringLiteral("worker")); });
  worker.join();
  QTRY_COMPARE(panel->Pane(0)->text(), QStringLiteral("worker"));
}

void MainFrameTest::statusBarAndTitleBarStayOnTheScreen() {
  QMainWindow& frame = Frame();
  const QRect screen = frame.screen()->availableGeometry();
  // The status bar lies at the bottom of the window, which lies on the screen
  // with its title bar.
  const auto laidOut = [&frame, screen] {
    const QRect bar = frame.statusBar()->geometry();
    return frame.statusBar()->isVisible() && frame.rect().contains(bar) && bar.bottom() == frame.rect().bottom() &&
           screen.contains(frame.frameGeometry());
  };
  // Start-up shows the window maximized twice (before and after the start-up
  // dialog); the second time must leave it as the first made it.
  QVERIFY(frame.isMaximized());
  QVERIFY(laidOut());
  const QRect maximized = frame.geometry();
  Frame().ShowMaximizedOnScreen();
  QCOMPARE(frame.geometry(), maximized);
  QVERIFY(laidOut());
  // Restored, resized and maximized again.
  frame.showNormal();
  QTRY_VERIFY(laidOut());
  frame.resize(640, 420);
  QTRY_COMPARE(frame.height(), 420);
  QVERIFY(laidOut());
  frame.showMaximized();
  QTRY_COMPARE(frame.geometry(), maximized);
  QVERIFY(laidOut());
}

void MainFrameTest::barsToggleWithF9AndF10() {
  QToolBar* bar = Frame().ToolOptionsBar();
  QCOMPARE(Frame().toolBarArea(bar), Qt::TopToolBarArea);
  QVERIFY(bar->isVisible());
  QVERIFY(Frame().Command(59392)->isChecked() && Frame().Command(59393)->isChecked());
  Frame().Command(59392)->trigger();
  QVERIFY(bar->isHidden());
  QVERIFY(!Frame().Command(59392)->isChecked());
  Frame().Command(59392)->trigger();
  QVERIFY(bar->isVisible());
  QVERIFY(Frame().statusBar()->isVisible());
  QVERIFY(Frame().Command(59392)->isChecked());
  Frame().Command(59393)->trigger();
  QVERIFY(Frame().statusBar()->isHidden());
  QVERIFY(!Frame().Command(59393)->isChecked());
  Frame().Command(59393)->trigger();
  QVERIFY(Frame().statusBar()->isVisible());
  QVERIFY(Frame().Command(59393)->isChecked());
}

void MainFrameTest::droppedFilesQueueAndDoubleClickOnTheEmptyArea() {
  app_->TakePendingOpenPaths();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a b.lvd")), QUrl(QStringLiteral("https://example.invalid/x.png"))});
  QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&Frame(), &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&Frame(), &drop);
  // The dropped file is opened as a document (it does not exist).
  QTRY_COMPARE(prompt_->texts, QStringList{QStringLiteral("这个文件不能被打开!")});
  QCOMPARE(app_->PendingOpenPaths(), QStringList());
  prompt_->Reset();

  // Ctrl + double-click asks for a new document: the new-image dialog comes up (cancelled here).
  QString shownTitle;
  QTimer::singleShot(0, [&shownTitle] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      shownTitle = modal->windowTitle();
      modal->close();
    }
  });
  QSignalSpy spy(&Frame(), &CMainFrame::EmptyAreaDoubleClicked);
  QWidget* area = Frame().MdiArea()->viewport();
  QTest::mouseClick(area, Qt::LeftButton, Qt::ControlModifier, QPoint(50, 50));
  QTest::mouseClick(area, Qt::LeftButton, Qt::ControlModifier, QPoint(50, 50));
  QCOMPARE(spy.count(), 1);
  QCOMPARE(spy.at(0).at(0).toBool(), true);
  QCOMPARE(shownTitle, QStringLiteral("新建图像"));
  QCOMPARE(Frame().MdiArea()->subWindowList().size(), 0);
}

void MainFrameTest::droppedFilesTakeTheCascadePlaces() {
  testing::TempDirectory temp;
  QList<QUrl> urls;
  for (int i = 0; i < 3; ++i) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(40 * i, 90, 120));
    const QString path = temp.Path() + QStringLiteral("d%1.png").arg(i);
    QVERIFY(image.save(path));
    urls << QUrl::fromLocalFile(path);
  }
  QMimeData data;
  data.setUrls(urls);
  QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&Frame(), &enter);
  QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&Frame(), &drop);
  QTRY_COMPARE(Frame().MdiArea()->subWindowList().size(), 3);
  // The places of a batch open: the cascade from its first step, inside the area.
  PlacementParameters placement =
      ComputePlacement(Frame().PlacementClient(), Frame().GetWorkspace().ScreenWidth(), Frame().GetWorkspace().PalettesShown());
  const std::vector<WindowRect> places = CascadeRects(placement, 3);
  const QList<QMdiSubWindow*> windows = Frame().MdiArea()->subWindowList(QMdiArea::CreationOrder);
  const QRect area = Frame().MdiArea()->viewport()->rect();
  for (int i = 0; i < 3; ++i) {
    const WindowRect& r = places[size_t(i)];
    QCOMPARE(windows[i]->geometry(), QRect(r.x, r.y, r.width, r.height));
    QVERIFY(area.contains(windows[i]->geometry()));
  }
  QVERIFY(!Frame().MdiArea()->horizontalScrollBar()->isVisible());
  QVERIFY(Frame().CloseAllChildren());
  QCOMPARE(prompt_->texts, QStringList());
}

void MainFrameTest::scratchDiskDialogListsDisksAndRemembersTheChoice() {
  const QString current = Frame().GetWorkspace().scratchDirectory;
  CScratchDiskDlg dialog(current, &Frame());
  QComboBox* list = dialog.findChild<QComboBox*>(QStringLiteral("1080"));
  QVERIFY(list);
  QVERIFY(list->count() >= 1);
  QCOMPARE(list->currentData().toString(), current);
  QVERIFY(list->currentText().startsWith(current + QStringLiteral("(系统盘)  可用空间")));
  QVERIFY(list->currentText().endsWith(QStringLiteral(" G")));
  dialog.accept();
  QFile file(locations_->Locations().dataDirectory + QStringLiteral("storedisk.pinf"));
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  QCOMPARE(bytes.size(), 264);
  QCOMPARE(bytes.mid(4, current.toUtf8().size()), current.toUtf8());
  QCOMPARE(prompt_->texts, QStringList());
}

TestChild* MainFrameTest::AddChild() {
  auto* child = new TestChild(Frame(), &query_);
  child->setWidget(new QWidget);
  Frame().AddChildFrame(child);
  child->show();
  Frame().MdiArea()->setActiveSubWindow(child);
  return child;
}

void MainFrameTest::tilingAndCascadeFollowTheRules() {
  QList<TestChild*> children;
  for (int i = 0; i < 5; ++i) children << AddChild();
  Workspace& workspace = Frame().GetWorkspace();
  const ClientArea client = Frame().PlacementClient();
  QVERIFY(client.Width() > 0 && client.Height() > 0);

  // A new document's window among others: the cascade's next place.
  const PlacementParameters before = app_->placement;
  Frame().PlaceNewDocumentWindow(children[0]);
  const PlacementParameters fresh = ComputePlacement(client, workspace.ScreenWidth(), workspace.PalettesShown());
  QCOMPARE(app_->placement.width, fresh.width);
  const WindowRect next =
      PlacementRect(RecomputePlacement(before, client, workspace.ScreenWidth(), workspace.PalettesShown(), true));
  QCOMPARE(children[0]->geometry(), QRect(next.x, next.y, next.width, next.height));

  for (TileDirection direction : {TileDirection::Horizontal, TileDirection::Vertical}) {
    Frame().TriggerCommand(direction == TileDirection::Horizontal ? 32871 : 32872);
    const std::vector<WindowRect> cells = TileRects(client, workspace.ScreenWidth(), workspace.PalettesShown(), 5, direction);
    for (int i = 0; i < 5; ++i) {
      const WindowRect& r = cells[size_t(i)];
      QCOMPARE(children[i]->geometry(), QRect(r.x, r.y, r.width, r.height));
    }
  }

  children[4]->showMaximized();  // the active one is restored first
  Frame().TriggerCommand(32870);
  QVERIFY(!children[4]->isMaximized());
  PlacementParameters expected = fresh;
  const std::vector<WindowRect> steps = CascadeRects(expected, 5);
  for (int i = 0; i < 5; ++i) {
    const WindowRect& r = steps[size_t(i)];
    QCOMPARE(children[i]->geometry(), QRect(r.x, r.y, r.width, r.height));
  }
  qDeleteAll(Frame().MdiArea()->subWindowList());
}

void MainFrameTest::windowMenuListsTheWindows() {
  QMenu* menu = Submenu(Frame().menuBar()->actions(), QStringLiteral("窗口(&W)"));
  QVERIFY(menu);
  const auto listed = [menu] {
    emit menu->aboutToShow();
    QStringList items;
    for (QAction* action : menu->actions())
      if (action->isVisible())
        items << (action->isSeparator() ? QStringLiteral("-")
                                        : action->text() + (action->isChecked() ? QStringLiteral(" *") : QString()));
    return items;
  };
  const QStringList arrangements{QStringLiteral("层叠"), QStringLiteral("横向拼贴"), QStringLiteral("竖向拼贴")};
  // No window: the arrangements and the palettes, no list and no separator after them.
  const QStringList fixed = listed();
  QCOMPARE(fixed.mid(0, 3), arrangements);
  QVERIFY(fixed.last() != QStringLiteral("-"));
  QList<TestChild*> children;
  for (const char16_t* title : {u"甲.png", u"R&D.jpg", u"丙.lvd"}) {
    children << AddChild();
    children.last()->setWindowTitle(QString::fromUtf16(title));
  }
  QCOMPARE(listed(), fixed + QStringList({QStringLiteral("-"), QStringLiteral("&1 甲.png"),
                                                 QStringLiteral("&2 R&&D.jpg"), QStringLiteral("&3 丙.lvd *")}));
  // Choosing a buried window brings it up, also when it was minimized.
  children[0]->showMinimized();
  menu->actions()[fixed.size() + 1]->trigger();
  QCOMPARE(Frame().MdiArea()->currentSubWindow(), children[0]);
  QVERIFY(!children[0]->isMinimized());
  QVERIFY(listed().contains(QStringLiteral("&1 甲.png *")));
  qDeleteAll(Frame().MdiArea()->subWindowList());
  QCOMPARE(listed(), fixed);
}

void MainFrameTest::closeAllStopsAtACancelledPrompt() {
  QList<QPointer<TestChild>> children;
  for (int i = 0; i < 3; ++i) children << AddChild();
  // The active window closes first; the second prompt is cancelled.
  int prompts = 0;
  query_ = [&prompts] { return ++prompts != 2; };
  Frame().TriggerCommand(32782);
  QCOMPARE(Frame().ClosingAll(), 0);
  QTRY_VERIFY(children[2].isNull());
  QVERIFY(!children[1].isNull() && children[1]->isVisible());
  QVERIFY(!children[0].isNull() && children[0]->isVisible());

  QCOMPARE(prompts, 2);
  // Closing the main frame is refused too when a prompt is cancelled.
  query_ = [] { return false; };
  QVERIFY(!Frame().close());
  QVERIFY(Frame().isVisible());
  QCOMPARE(int(Frame().GetWorkspace().Running()), 1);

  query_ = [] { return true; };
  Frame().MdiArea()->setActiveSubWindow(children[0]);
  Frame().TriggerCommand(32783);  // close file: the active one
  QTRY_VERIFY(children[0].isNull());
  Frame().TriggerCommand(32782);
  QTRY_VERIFY(children[1].isNull());
  QCOMPARE(Frame().MdiArea()->subWindowList().size(), 0);
}

void MainFrameTest::batchOpenSavePromptAndCleaning() {
  testing::TempDirectory temp;
  QStringList files;
  for (int i = 0; i < 3; ++i) {
    QImage image(20 + i, 10, QImage::Format_RGB32);
    image.fill(QColor(10 * i, 20, 30));
    files << temp.Path() + QStringLiteral("p%1.png").arg(i);
    QVERIFY(image.save(files.last()));
  }
  Frame().QueueFiles(files);
  // New and open wait while the queue runs; closing is ignored.
  QVERIFY(!Frame().Command(57600)->isEnabled());
  QVERIFY(!Frame().Command(57601)->isEnabled());
  QCOMPARE(Frame().StatusPanel()->Pane(1)->text(), QStringLiteral("Alt+鼠标滚轮，可缩放显示图像。"));
  QTRY_COMPARE(Frame().MdiArea()->subWindowList().size(), 3);
  QTRY_VERIFY(Frame().Command(57600)->isEnabled());
  QCOMPARE(Frame().GetWorkspace().toolHost.IsBusy(), false);
  const QList<QMdiSubWindow*> windows = Frame().MdiArea()->subWindowList(QMdiArea::CreationOrder);
  QCOMPARE(windows[0]->windowTitle(), QStringLiteral("p0.png"));
  QCOMPARE(windows[2]->windowTitle(), QStringLiteral("p2.png"));
  // Successive cascade positions (each step 8 across and 13 down while the limits allow).
  const QPoint step = windows[1]->pos() - windows[0]->pos();
  QVERIFY(step.x() == 0 || step.x() == 8);
  QVERIFY(step.y() == 0 || step.y() == 13);
  QVERIFY(Frame().Command(57603)->isEnabled());
  CLumaroDoc* active = Frame().ActiveDocument();
  QVERIFY(active);
  QCOMPARE(active->Image().Width(), 22);
  // The recent files, newest first (the file of the shortcut test before them).
  QMenu* recent = Submenu(Frame().menuBar()->actions()[0]->menu()->actions(), QStringLiteral("最近文件"));
  QVERIFY(recent && recent->isEnabled());
  QCOMPARE(recent->actions().size(), 4);
  QCOMPARE(recent->actions()[0]->text(),
           QStringLiteral("&1 ") + QDir::toNativeSeparators(QFileInfo(files[2]).absoluteFilePath()));
  QCOMPARE(recent->actions()[0]->data().toInt(), 57616);
  QCOMPARE(Frame().Session().lastDirectory + QLatin1Char('/'), temp.Path());

  // A modified document asks; Cancel keeps it, No closes it.
  active->Image().SetDirty(1);
  prompt_->Reset();
  prompt_->Plan(kAnswerCancel);
  Frame().TriggerCommand(32783);
  QCOMPARE(prompt_->texts, QStringList{QStringLiteral("是否保存这个文件?")});
  QCOMPARE(Frame().MdiArea()->subWindowList().size(), 3);
  prompt_->Plan(kAnswerNo);
  Frame().TriggerCommand(32783);
  QTRY_COMPARE(Frame().MdiArea()->subWindowList().size(), 2);

  // Closing the last document one by one cleans the store down to the WorkBuffer.
  Frame().TriggerCommand(32783);
  QTRY_COMPARE(Frame().MdiArea()->subWindowList().size(), 1);
  Frame().TriggerCommand(32783);
  QTRY_COMPARE(Frame().MdiArea()->subWindowList().size(), 0);
  QVERIFY(!Frame().GetWorkspace().activeDocument);
  QVERIFY(Frame().GetWorkspace().WorkBuffer() != 0);
  QCOMPARE(Frame().Session().recent.Entries().size(), 4);
  prompt_->Reset();
}

void MainFrameTest::eachNewWindowTakesTheNextCascadePlace() {
  QCOMPARE(Frame().MdiArea()->subWindowList().size(), 0);
  const Workspace& workspace = Frame().GetWorkspace();
  const PlacementParameters rule =
      ComputePlacement(Frame().PlacementClient(), workspace.ScreenWidth(), workspace.PalettesShown());
  QVERIFY(rule.columnLimit >= 4 && rule.rowLimit >= 4);  // room for every step below
  const QPoint origin(rule.xOrigin, 5);
  const QPoint step(8, 13);
  testing::TempDirectory temp;
  QStringList files;
  for (int i = 0; i < 2; ++i) {
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(QColor(60 * i, 80, 100));
    files << temp.Path() + QStringLiteral("c%1.png").arg(i);
    QVERIFY(image.save(files.last()));
  }
  const auto windows = [this] { return Frame().MdiArea()->subWindowList(QMdiArea::CreationOrder); };
  // Two photos opened one after the other, each by itself.
  for (int i = 0; i < 2; ++i) {
    Frame().QueueFiles({files[i]});
    QTRY_COMPARE(windows().size(), i + 1);
    QTRY_VERIFY(!Frame().GetWorkspace().toolHost.IsBusy());
  }
  QCOMPARE(windows()[0]->pos(), origin);
  QCOMPARE(windows()[1]->pos(), origin + step);
  // A new document's window goes on from there.
  Frame().PlaceNewDocumentWindow(AddChild());
  QCOMPARE(windows()[2]->pos(), origin + 2 * step);

  // "层叠" from a scattered state: each window one step from the last.
  for (QMdiSubWindow* window : windows()) window->move(40, 40);
  Frame().TriggerCommand(32870);
  for (int i = 0; i < 3; ++i) QCOMPARE(windows()[i]->pos(), origin + i * step);
  // The next window follows the cascaded ones.
  Frame().PlaceNewDocumentWindow(AddChild());
  QCOMPARE(windows()[3]->pos(), origin + 3 * step);

  // With every window closed the places start afresh.
  QVERIFY(Frame().CloseAllChildren());
  QTRY_COMPARE(windows().size(), 0);
  Frame().QueueFiles({files[1]});
  QTRY_COMPARE(windows().size(), 1);
  QTRY_VERIFY(!Frame().GetWorkspace().toolHost.IsBusy());
  QCOMPARE(windows()[0]->pos(), origin);
  QVERIFY(Frame().CloseAllChildren());
  QTRY_COMPARE(windows().size(), 0);
  QCOMPARE(prompt_->texts, QStringList());
}

void MainFrameTest::shutdownJoinsTheWorkersAndRemovesTheScratchFile() {
  AddChild();
  const QString scratch = Frame().GetWorkspace().Store().FilePath();
  QVERIFY(Frame().close());
  QVERIFY(Frame().ShutDown());
  QCOMPARE(int(Frame().GetWorkspace().Running()), 0);
  for (WorkerLoops::Loop loop : {WorkerLoops::kOutline, WorkerLoops::kGesture, WorkerLoops::kRender})
    QVERIFY(Frame().Workers().Exited(loop));
  QTRY_COMPARE(Frame().MdiArea()->subWindowList().size(), 0);
  QVERIFY(QFileInfo::exists(scratch));
  app_.reset();
  QVERIFY(!QFileInfo::exists(scratch));
  // The lock went with the application: a new copy may start.
  prompt_->Reset();
}

void MainFrameTest::recentFilesComeBackInTheNextRun() {
  // The files of the batch open, kept in the configuration folder.
  QFile kept(locations_->Locations().configDirectory + QStringLiteral("recent-files"));
  QVERIFY(kept.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(kept.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  kept.close();
  QCOMPARE(lines.size(), 4);
  QVERIFY(lines[0].endsWith(QStringLiteral("/p2.png")));

  app_ = std::make_unique<CLumaroApp>(options_);
  QVERIFY(app_->InitInstance({}));
  QMenu* recent = Submenu(Frame().menuBar()->actions()[0]->menu()->actions(), QStringLiteral("最近文件"));
  QVERIFY(recent && recent->isEnabled());
  QCOMPARE(recent->actions().size(), 4);
  QCOMPARE(recent->actions()[0]->text(), QStringLiteral("&1 ") + lines[0]);
  // The file is gone (its folder went with the test that made it): choosing
  // it says so and drops it from the list, here and in the file.
  recent->actions()[0]->trigger();
  QCOMPARE(prompt_->texts, QStringList{QStringLiteral("这个文件不能被打开!")});
  QCOMPARE(recent->actions().size(), 3);
  RecentFiles next;
  next.Load(kept.fileName());
  QCOMPARE(next.Entries(), lines.mid(1));
  QVERIFY(Frame().close());
  app_.reset();
  prompt_->Reset();
}

QTEST_MAIN(MainFrameTest)
#include "MainFrameTest.moc"
