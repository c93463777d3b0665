#pragma once
// The most-recently-used file list of the "文件" menu: at most four paths,
// the newest first, each path once. It is kept between runs in a small text
// file (UTF-8, one absolute path a line, the newest first), which is read as
// hostile input: a file above 64 KiB is ignored as a whole, and a line that
// is not valid UTF-8, not an absolute path, longer than 4096 bytes or holding
// a control character is skipped; only the first four good paths are taken.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lumaro {

class RecentFiles {
 public:
  static constexpr int kMaxEntries = 4;
  static constexpr int kFirstCommand = 57616;
  static constexpr qsizetype kMaxFileBytes = 64 * 1024;
  static constexpr qsizetype kMaxPathBytes = 4096;

  void Add(const QString& path);
  void Remove(const QString& path);
  const QStringList& Entries() const { return entries_; }
  void SetEntries(const QStringList& entries);

  // The paths held in the bytes of a list file, newest first.
  static QStringList ParseFile(const QByteArray& bytes);
  // The bytes of the list file for the entries (paths a line cannot hold are left out).
  QByteArray FileBytes() const;

  // Takes the list of the file at path (none when it is absent or unreadable).
  void Load(const QString& path);
  // Writes the list to the file at path, making its folder, when it differs
  // from what was last loaded or saved. False when the file could not be written.
  bool Save(const QString& path);

  // "recent-files" in the user's configuration folder.
  static QString DefaultFilePath();

 private:
  QStringList entries_;
  QStringList stored_;  // what the file holds, as far as this list knows
};

}  // namespace lumaro
