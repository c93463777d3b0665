/*
 * Brings the editor up and feeds it the files to open. InitInstance checks the start conditions,
 * builds the main frame and queues the files named at start; dropped files join the same queue
 * through a signal. Both routes post a zero-delay timer, and OpenPending then hands the whole
 * queue to the frame.
 */
#include "app/CLumaroApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QFileInfo>
#include <QTimer>

#include "app/CMainFrame.h"
#include "app/commands/CommandIds.h"
#include "workspace/Installation.h"
#include "workspace/StartupSequence.h"
#include "platform/InstanceLock.h"
#include "platform/SettingsLocations.h"
#include "ui/InstallPromptDialog.h"

namespace lumaro {

CLumaroApp::CLumaroApp(StartOptions options) : options_(std::move(options)) {}

CLumaroApp::~CLumaroApp() {
  // The frame goes first, so the instance lock is still held while windows and worker threads are
  // torn down.
  mainFrame_.reset();
  instanceLock_.reset();
}

bool CLumaroApp::InitInstance(const QStringList& files) {
  instanceLock_ = std::make_unique<InstanceLock>(options_.instanceLockPath.isEmpty() ? InstanceLock::DefaultPath()
                                                                                      : options_.instanceLockPath);
  const std::function<int()> askInstall =
      options_.askInstallChoice ? options_.askInstallChoice : std::function<int()>(&InstallPromptDialog::Ask);
  const QString executable =
      options_.executable.isEmpty() ? QCoreApplication::applicationFilePath() : options_.executable;
  if (CheckStartConditions(*instanceLock_, askInstall, executable) != 1) return false;
  install.installed = IsInstalled() ? 1 : 0;
  install.directory = CurrentSettingsLocations().dataDirectory;
  lastDirectory.clear();

  // Every window and box of the editor shows its icon.
  QApplication::setWindowIcon(QIcon(QString::fromLatin1(kApplicationIconResource)));
  mainFrame_ = std::make_unique<CMainFrame>(placement, options_);
  if (!mainFrame_->Create()) {
    // Dropped at once, so MainFrame() gives null after a failed start.
    mainFrame_.reset();
    return false;
  }

  // Dropped files and files named at start are opened as documents, once the
  // event loop runs, in the order given.
  QObject::connect(mainFrame_.get(), &CMainFrame::FilesDropped, mainFrame_.get(), [this](const QStringList& paths) {
    pendingOpen_ << paths;
    ScheduleOpenPending();
  });
  // Made absolute now, because the files are opened later and the working directory could differ
  // by then.
  for (const QString& file : files) pendingOpen_ << QFileInfo(file).absoluteFilePath();

  // The framework's own new-document request at start: the document declines it.
  mainFrame_->NewDocument();
  mainFrame_->ShowMaximizedOnScreen();
  mainFrame_->TriggerCommand(kResetPalettesCommand);
  ScheduleOpenPending();
  return true;
}

void CLumaroApp::ScheduleOpenPending() {
  if (pendingOpen_.isEmpty()) return;
  QTimer::singleShot(0, mainFrame_.get(), [this] { OpenPending(); });
}

void CLumaroApp::OpenPending() {
  // The queue is emptied before the first file opens. Two drops before the event loop runs post
  // two timers: the first takes both lists, the second gets an empty one and opens nothing.
  const QStringList paths = TakePendingOpenPaths();
  if (mainFrame_) mainFrame_->OpenDocumentFiles(paths);
}

QStringList CLumaroApp::TakePendingOpenPaths() {
  QStringList taken;
  taken.swap(pendingOpen_);
  return taken;
}

}  // namespace lumaro
