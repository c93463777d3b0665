#include "platform/ProcessCleanup.h"

#include <signal.h>
#include <unistd.h>

#include <QFile>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace lumaro {
namespace {

char pathToRemove[4096];
std::atomic<bool> armed{false};

void RemoveNow() {
  if (armed.exchange(false)) ::unlink(pathToRemove);
}

void OnFatalSignal(int signalNumber) {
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
  if (name.isEmpty() || static_cast<size_t>(name.size()) >= sizeof(pathToRemove)) return;
  std::memcpy(pathToRemove, name.constData(), static_cast<size_t>(name.size()) + 1);
  InstallHandlersOnce();
  armed.store(true);
}

}  // namespace lumaro
