/*
 * Forwards folder and file operations to Qt, reporting failure only through a bool;
 * RemoveEmptyFolder drops even that, so a folder with contents simply stays.
 */
#include "platform/PathOperations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lumaro {

bool IsFolder(const QString& path) { return QFileInfo(path).isDir(); }

bool MakeFolderPath(const QString& path) { return QDir().mkpath(path); }

bool MakeOwnerOnly(const QString& folder) {
  return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool RemoveFile(const QString& path) { return QFile::remove(path); }

void RemoveEmptyFolder(const QString& path) { QDir().rmdir(path); }

}  // namespace lumaro
