#pragma once
// How the application starts: the parts tests replace.
#include <QString>
#include <functional>

namespace lumaro {

struct StartOptions {
  // Keep the start-up dialog up for the rest of its 5 seconds (at most 3 more).
  bool startupWait = true;
  // The single-instance lock file; empty: the user's runtime directory.
  QString instanceLockPath;
  // The install prompt; empty: the dialog. Returns 1, 2 or 3.
  std::function<int()> askInstallChoice;
  // The program file installing points at; empty: the running executable.
  QString executable;
  // Benchmarks: quit once the first document has been painted completely.
  bool quitAfterFirstPaint = false;
};

}  // namespace lumaro
