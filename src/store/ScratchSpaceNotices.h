#pragma once
// What the store tells the user about the room left for its scratch file.
// The editor's texts send the user to its scratch-disk settings; a program
// without that dialog (lumaro-cli) installs texts of its own.
#include <QString>

namespace lumaro {

class ScratchSpaceNotices {
 public:
  virtual ~ScratchSpaceNotices() = default;
  // Less than 110 MiB are left on the disk of directory (every check says so).
  virtual void LowSpace(const QString& directory);
  // The disk of directory has no room for the block asked for; it is refused.
  virtual void DiskFull(const QString& directory);
};

}  // namespace lumaro
