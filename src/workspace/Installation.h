#pragma once
// Installing for the current user: the data folder with the three settings
// files, a desktop entry that starts the running executable, the MIME type of
// .lvd documents and the icons of both. Uninstalling removes exactly those.
#include <QString>
#include <QStringList>

namespace lumaro {

inline constexpr int kNewFileSizeFileLength = 2004;
inline constexpr int kCutterFileLength = 2004;

// $XDG_DATA_HOME (the parent of the data folder), ending with '/'.
QString DataHomeDirectory();
// Every file installing writes, in the order it writes them.
QStringList InstalledFiles();
QString DesktopEntryPath();
QString MimeTypePath();
QString ApplicationIconPath();  // icons/hicolor/scalable/apps/lumaro.svg
QString DocumentIconPath();     // icons/hicolor/scalable/mimetypes/application-x-lumaro-lvd.svg

// The resource paths of the two icons (SVG) built into the program.
inline constexpr char kApplicationIconResource[] = ":/icons/lumaro.svg";
inline constexpr char kDocumentIconResource[] = ":/icons/application-x-lumaro-lvd.svg";

// The Exec= value that starts executable with the files given (%F), quoted
// by the desktop-entry rules. Empty when the path cannot be written there.
QString DesktopExecValue(const QString& executable);

// Installs for the running executable. 1 on success; on failure whatever was
// written is removed again and 0 returned.
int InstallLumaro(const QString& executable);
// Removes what installing wrote (and the data folder once it is empty).
// 1 when nothing of it is left.
int UninstallLumaro();

}  // namespace lumaro
