#pragma once
// Where the editor keeps its files: the per-user data folder (the installation
// folder, with the .pinf settings files), the per-user cache folder (the
// scratch directory on the system disk) and the per-user configuration folder
// (what the editor remembers between runs). Every path ends with '/'.
#include <QString>

namespace lumaro {

struct SettingsLocations {
  QString dataDirectory;   // $XDG_DATA_HOME/lumaro/ (default ~/.local/share/lumaro/)
  QString cacheDirectory;  // $XDG_CACHE_HOME/lumaro/ (default ~/.cache/lumaro/)
  QString configDirectory;  // $XDG_CONFIG_HOME/lumaro/ (default ~/.config/lumaro/)
};

// The locations read from the environment.
SettingsLocations LocationsFromEnvironment();
// The locations in force: the environment's unless overridden.
SettingsLocations CurrentSettingsLocations();
// For tests and the command-line tool: use these locations instead.
void OverrideSettingsLocations(const SettingsLocations& locations);
void ClearSettingsLocationsOverride();

// The program counts as installed while its data folder exists.
bool IsInstalled();
// The full path of a settings file in the data folder ("storedisk.pinf", ...).
QString SettingsFilePath(const QString& fileName);

}  // namespace lumaro
