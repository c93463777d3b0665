#include "document/RecentFiles.h"

namespace lumaro {

void RecentFiles::Add(const QString& path) {
  if (path.isEmpty()) return;
  entries_.removeAll(path);
  entries_.prepend(path);
  while (entries_.size() > kMaxEntries) entries_.removeLast();
}

void RecentFiles::Remove(const QString& path) { entries_.removeAll(path); }

void RecentFiles::SetEntries(const QStringList& entries) {
  entries_.clear();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) Add(*it);
}

}  // namespace lumaro
