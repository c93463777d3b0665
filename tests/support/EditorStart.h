#pragma once
// Start options for the editor in widget tests: no start-up wait, the instance
// lock in the test's own cache folder (made here) and the install prompt
// answered with "退出".
#include <QDir>

#include "TempDirectory.h"
#include "workspace/StartOptions.h"

namespace lumaro::testing {

inline StartOptions EditorStartOptions(const ScopedLocations& locations) {
  StartOptions options;
  options.startupWait = false;
  options.instanceLockPath = locations.Locations().cacheDirectory + QStringLiteral("lumaro.lock");
  QDir().mkpath(locations.Locations().cacheDirectory);
  options.askInstallChoice = [] { return 3; };
  return options;
}

}  // namespace lumaro::testing
