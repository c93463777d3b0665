#pragma once
// Folders and files by name, for the few places of the core that make or
// remove them outside the scratch store (installing and uninstalling).
#include <QString>

namespace lumaro {

// True when path is a folder (a link to one counts).
bool IsFolder(const QString& path);
// Makes the folder and any missing parents (with the default permissions).
bool MakeFolderPath(const QString& path);
// Lets only the owner read, write and enter the folder.
bool MakeOwnerOnly(const QString& folder);
// Removes the file; false when it is there and cannot be removed or is not there.
bool RemoveFile(const QString& path);
// Removes the folder if it is empty.
void RemoveEmptyFolder(const QString& path);

}  // namespace lumaro
