#pragma once
// The most-recently-used file list of the "文件" menu: at most four paths,
// the newest first, each path once.
#include <QString>
#include <QStringList>

namespace lumaro {

class RecentFiles {
 public:
  static constexpr int kMaxEntries = 4;
  static constexpr int kFirstCommand = 57616;

  void Add(const QString& path);
  void Remove(const QString& path);
  const QStringList& Entries() const { return entries_; }
  void SetEntries(const QStringList& entries);

 private:
  QStringList entries_;
};

}  // namespace lumaro
