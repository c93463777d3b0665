/*
 * Writes and removes the per-user files that tie the program into a Linux desktop. InstallLumaro
 * checks the executable path first, then writes the settings files, the desktop entry, the MIME
 * type and the icons as one chain that stops at the first failure. InstalledFiles is the list that
 * both its rollback and UninstallLumaro work through. The desktop locations are derived from the
 * current data folder, so uninstalling finds the files only under the same settings locations as
 * installing.
 */
#include "workspace/Installation.h"

#include <QFileInfo>
#include <QResource>

#include "platform/AtomicFile.h"
#include "platform/FileAccess.h"
#include "platform/PathOperations.h"
#include "platform/SettingsLocations.h"
#include "store/ScratchDisk.h"

namespace lumaro {
namespace {

QByteArray EmptySettings(int length) { return QByteArray(length, '\0'); }  // count 0, no entries

QByteArray DesktopEntry(const QString& exec) {
  QString text;
  text += QStringLiteral("[Desktop Entry]\n");
  text += QStringLiteral("Type=Application\n");
  text += QStringLiteral("Name=Lumaro图像处理软件\n");
  text += QStringLiteral("GenericName=图像处理软件\n");
  text += QStringLiteral("Exec=") + exec + QLatin1Char('\n');
  text += QStringLiteral("Icon=lumaro\n");
  text += QStringLiteral("Terminal=false\n");
  text += QStringLiteral("MimeType=application/x-lumaro-lvd;\n");
  text += QStringLiteral("Categories=Graphics;2DGraphics;RasterGraphics;\n");
  return text.toUtf8();
}

// The type name has to match MimeType= in DesktopEntry, and the icon name the file name in
// DocumentIconPath, or documents lose their program or their icon.
QByteArray MimeTypeXml() {
  return QByteArrayLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"application/x-lumaro-lvd\">\n"
      "    <comment>Lumaro Document</comment>\n"
      "    <comment xml:lang=\"zh_CN\">LVD 文件</comment>\n"
      "    <magic priority=\"50\"><match type=\"string\" value=\"lvd0\" offset=\"0\"/></magic>\n"
      "    <icon name=\"application-x-lumaro-lvd\"/>\n"
      "    <glob pattern=\"*.lvd\"/>\n"
      "  </mime-type>\n"
      "</mime-info>\n");
}

// The bytes of an icon built into the program (empty when it is missing).
QByteArray IconBytes(const char* resource) {
  const QResource icon(QString::fromLatin1(resource));
  return icon.isValid() ? icon.uncompressedData() : QByteArray();
}

bool WriteIcon(const QString& path, const char* resource) {
  const QByteArray bytes = IconBytes(resource);
  // A missing resource fails here, before a folder is made or an empty icon written.
  return !bytes.isEmpty() && MakeFolderPath(QFileInfo(path).path()) && WriteFileAtomically(path, bytes);
}

}  // namespace

QString DataHomeDirectory() {
  QString data = CurrentSettingsLocations().dataDirectory;  // .../lumaro/
  // With the slash left on, path() would return the data folder itself instead of its parent.
  if (data.endsWith(QLatin1Char('/'))) data.chop(1);
  const QString parent = QFileInfo(data).path();
  return parent.endsWith(QLatin1Char('/')) ? parent : parent + QLatin1Char('/');
}

QString DesktopEntryPath() { return DataHomeDirectory() + QStringLiteral("applications/lumaro.desktop"); }
QString MimeTypePath() { return DataHomeDirectory() + QStringLiteral("mime/packages/lumaro-lvd.xml"); }
QString ApplicationIconPath() { return DataHomeDirectory() + QStringLiteral("icons/hicolor/scalable/apps/lumaro.svg"); }
QString DocumentIconPath() {
  return DataHomeDirectory() + QStringLiteral("icons/hicolor/scalable/mimetypes/application-x-lumaro-lvd.svg");
}

// A file that InstallLumaro writes but this list lacks would stay behind after a rollback or an
// uninstall.
QStringList InstalledFiles() {
  return {SettingsFilePath(QStringLiteral("newfilesize.pinf")), SettingsFilePath(QStringLiteral("cutter.pinf")),
          SettingsFilePath(QStringLiteral("storedisk.pinf")), DesktopEntryPath(), MimeTypePath(),
          ApplicationIconPath(), DocumentIconPath()};
}

QString DesktopExecValue(const QString& executable) {
  if (!executable.startsWith(QLatin1Char('/'))) return {};
  QString quoted;
  // Escaping happens in two layers: /opt/a$b%c first becomes /opt/a\$b%%c, and doubling the
  // backslash afterwards gives "/opt/a\\$b%%c" %F as the final value.
  for (const QChar c : executable) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return {};  // no control characters in a desktop entry
    // Inside a quoted argument ", `, $ and \ take a backslash; % is doubled.
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
      quoted += QLatin1Char('\\');
    // A single % would start a field code such as %F.
    if (c == QLatin1Char('%')) quoted += QLatin1Char('%');
    quoted += c;
  }
  // The value is a string of the entry, so every backslash is written twice.
  quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  return QLatin1Char('"') + quoted + QStringLiteral("\" %F");
}

int InstallLumaro(const QString& executable) {
  const QString exec = DesktopExecValue(executable);
  if (exec.isEmpty()) return 0;
  const QString data = CurrentSettingsLocations().dataDirectory;
  // Taken before the folder is made, so that a rollback removes only a folder this call created.
  const bool hadData = IsFolder(data);
  bool ok = MakeFolderPath(data) && MakeOwnerOnly(data);
  ok = ok && WriteFileAtomically(SettingsFilePath(QStringLiteral("newfilesize.pinf")), EmptySettings(kNewFileSizeFileLength));
  ok = ok && WriteFileAtomically(SettingsFilePath(QStringLiteral("cutter.pinf")), EmptySettings(kCutterFileLength));
  ok = ok && WriteFileAtomically(SettingsFilePath(QStringLiteral("storedisk.pinf")), EmptySettings(kStoreDiskFileLength));
  ok = ok && MakeFolderPath(QFileInfo(DesktopEntryPath()).path()) && WriteFileAtomically(DesktopEntryPath(), DesktopEntry(exec));
  ok = ok && MakeFolderPath(QFileInfo(MimeTypePath()).path()) && WriteFileAtomically(MimeTypePath(), MimeTypeXml());
  ok = ok && WriteIcon(ApplicationIconPath(), kApplicationIconResource);
  ok = ok && WriteIcon(DocumentIconPath(), kDocumentIconResource);
  if (!ok) {
    for (const QString& path : InstalledFiles()) RemoveFile(path);
    if (!hadData) RemoveEmptyFolder(data);
    return 0;
  }
  return 1;
}

int UninstallLumaro() {
  bool ok = true;
  // A file already gone is no failure, and one that cannot be removed does not stop the others
  // from being tried.
  for (const QString& path : InstalledFiles())
    if (PathExists(path) && !RemoveFile(path)) ok = false;
  const QString data = CurrentSettingsLocations().dataDirectory;
  // The outcome here does not change the return value, which speaks only for the listed files.
  if (IsFolder(data)) RemoveEmptyFolder(data);
  return ok ? 1 : 0;
}

}  // namespace lumaro
