/*
 * Works out the three per-user folders from the XDG variables, with the home folder as fallback,
 * unless an override is stored. Nothing is cached: without an override each call reads the
 * environment again. The mutex guards the override, and callers receive a copy, so they hold no
 * reference to shared state.
 */
#include "platform/SettingsLocations.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <mutex>
#include <optional>

#include "platform/FileSystem.h"

namespace lumaro {
namespace {

std::mutex overrideMutex;
std::optional<SettingsLocations> overridden;

QString HomeDirectory() {
  const QString home = qEnvironmentVariable("HOME");
  if (home.startsWith(QLatin1Char('/'))) return home;
  // With HOME unset or relative, the password entry of the effective user decides.
  if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_dir) return QString::fromLocal8Bit(entry->pw_dir);
  return QStringLiteral("/tmp");
}

QString BaseDirectory(const char* variable, const QString& fallbackBelowHome) {
  // The XDG rules ignore relative paths.
  const QString value = qEnvironmentVariable(variable);
  // An unset value also fails the slash test: with HOME=/home/a the data folder becomes
  // /home/a/.local/share/lumaro/.
  QString base = value.startsWith(QLatin1Char('/')) ? value : HomeDirectory() + fallbackBelowHome;
  base = QDir::cleanPath(base);
  // cleanPath strips a trailing slash except from the root, which must not get a second one.
  if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
  return base + QStringLiteral("lumaro/");
}

}  // namespace

SettingsLocations LocationsFromEnvironment() {
  return {BaseDirectory("XDG_DATA_HOME", QStringLiteral("/.local/share")),
          BaseDirectory("XDG_CACHE_HOME", QStringLiteral("/.cache")),
          BaseDirectory("XDG_CONFIG_HOME", QStringLiteral("/.config"))};
}

SettingsLocations CurrentSettingsLocations() {
  std::lock_guard<std::mutex> lock(overrideMutex);
  return overridden ? *overridden : LocationsFromEnvironment();
}

void OverrideSettingsLocations(const SettingsLocations& locations) {
  std::lock_guard<std::mutex> lock(overrideMutex);
  overridden = locations;
}

void ClearSettingsLocationsOverride() {
  std::lock_guard<std::mutex> lock(overrideMutex);
  overridden.reset();
}

bool IsInstalled() { return SystemFileSystem().IsDirectory(CurrentSettingsLocations().dataDirectory); }

QString SettingsFilePath(const QString& fileName) { return CurrentSettingsLocations().dataDirectory + fileName; }

}  // namespace lumaro
