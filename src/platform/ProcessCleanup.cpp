/*
 * Remembers one path with the device and inode it named, and unlinks it from an exit handler or a
 * fatal signal handler. RemoveFileWhenProcessEnds disarms first and arms last, so a signal in
 * between finds nothing to do instead of a half-written path.
 */
#include "platform/ProcessCleanup.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace lumaro {
namespace {

char pathToRemove[4096];
// The file the path named when it was remembered: once this process has let
// its file go, the name may be another running copy's, which stays.
dev_t deviceToRemove = 0;
ino_t inodeToRemove = 0;
std::atomic<bool> armed{false};

void RemoveNow() {
  // The exchange lets one caller through, so a signal arriving during exit does not start a second
  // removal.
  if (!armed.exchange(false)) return;
  struct stat st {};
  if (::lstat(pathToRemove, &st) == 0 && st.st_dev == deviceToRemove && st.st_ino == inodeToRemove)
    ::unlink(pathToRemove);
}

void OnFatalSignal(int signalNumber) {
  // After the cleanup the signal is raised again with its default action, so the parent process
  // still sees the real cause of death.
  RemoveNow();
  ::signal(signalNumber, SIG_DFL);
  ::raise(signalNumber);
}

void InstallHandlersOnce() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(RemoveNow);
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(signalNumber, &action, nullptr);
  }
}

}  // namespace

void RemoveFileWhenProcessEnds(const QString& path) {
  armed.store(false);
  const QByteArray name = QFile::encodeName(path);
  // The terminating zero is copied too, so a name may have at most 4095 bytes.
  if (name.isEmpty() || static_cast<size_t>(name.size()) >= sizeof(pathToRemove)) return;
  struct stat st {};
  if (::lstat(name.constData(), &st) != 0) return;
  std::memcpy(pathToRemove, name.constData(), static_cast<size_t>(name.size()) + 1);
  deviceToRemove = st.st_dev;
  inodeToRemove = st.st_ino;
  InstallHandlersOnce();
  armed.store(true);
}

}  // namespace lumaro
