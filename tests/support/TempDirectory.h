#pragma once
// A private temporary directory, removed with everything in it, plus settings
// locations that point inside it.
#include <QDir>
#include <QTemporaryDir>

#include "platform/SettingsLocations.h"

namespace lumaro::testing {

class TempDirectory {
 public:
  TempDirectory() : dir_(QDir::tempPath() + QStringLiteral("/lumaro-test-XXXXXX")) {}
  QString Path() const { return dir_.path() + QLatin1Char('/'); }
  bool ok() const { return dir_.isValid(); }

 private:
  QTemporaryDir dir_;
};

// Settings locations under a temporary directory for the life of a test; the
// data folder exists (installed) only when asked.
class ScopedLocations {
 public:
  explicit ScopedLocations(bool installed) {
    locations_.dataDirectory = temp_.Path() + QStringLiteral("data/lumaro/");
    locations_.cacheDirectory = temp_.Path() + QStringLiteral("cache/lumaro/");
    locations_.configDirectory = temp_.Path() + QStringLiteral("config/lumaro/");
    if (installed) QDir().mkpath(locations_.dataDirectory);
    OverrideSettingsLocations(locations_);
  }
  ~ScopedLocations() { ClearSettingsLocationsOverride(); }
  const SettingsLocations& Locations() const { return locations_; }

 private:
  TempDirectory temp_;
  SettingsLocations locations_;
};

}  // namespace lumaro::testing
