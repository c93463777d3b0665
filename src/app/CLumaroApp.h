#pragma once
// The application object: checks the start conditions, creates the main
// frame and keeps what belongs to the whole application (the last-used
// directory, the placement of document windows, the install information and
// the files named at start).
#include <QString>
#include <QStringList>
#include <memory>

#include "workspace/ChildPlacement.h"
#include "workspace/StartOptions.h"

namespace lumaro {

class CMainFrame;
class InstanceLock;

class CLumaroApp {
 public:
  explicit CLumaroApp(StartOptions options = {});
  ~CLumaroApp();
  CLumaroApp(const CLumaroApp&) = delete;
  CLumaroApp& operator=(const CLumaroApp&) = delete;

  // Start-up. files are the paths named on the command line; they are queued
  // for opening. False when the application is to end (the user has been told why).
  bool InitInstance(const QStringList& files);

  CMainFrame* MainFrame() const { return mainFrame_.get(); }
  // Files waiting to be opened, in the order given.
  const QStringList& PendingOpenPaths() const { return pendingOpen_; }
  QStringList TakePendingOpenPaths();
  // Opens the waiting files now.
  void OpenPending();

  struct InstallInfo {
    int installed = 0;
    QString directory;
  };

  QString lastDirectory;
  PlacementParameters placement;
  int newDocumentCreated = 0;
  InstallInfo install;

 private:
  void ScheduleOpenPending();

  StartOptions options_;
  std::unique_ptr<InstanceLock> instanceLock_;
  std::unique_ptr<CMainFrame> mainFrame_;
  QStringList pendingOpen_;
};

}  // namespace lumaro
