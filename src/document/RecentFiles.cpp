/*
 * Keeps a short list of paths in memory and mirrors it in a text file. Load and SetEntries both
 * fill the list through Add, so the cap and the removal of duplicates hold however it is filled.
 * stored_ remembers the last list loaded or written, which lets Save skip needless writes.
 */
#include "document/RecentFiles.h"

#include <QStringDecoder>
#include <optional>

#include "platform/AtomicFile.h"
#include "platform/FileAccess.h"
#include "platform/PathOperations.h"
#include "platform/SettingsLocations.h"

namespace lumaro {
namespace {

// The length is measured in UTF-8 bytes, as in the file. Refusing control characters also keeps a
// newline from splitting one path into two lines.
bool Storable(const QString& path) {
  if (!path.startsWith(QLatin1Char('/')) || path.toUtf8().size() > RecentFiles::kMaxPathBytes) return false;
  for (const QChar c : path)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  return true;
}

}  // namespace

void RecentFiles::Add(const QString& path) {
  if (path.isEmpty()) return;
  entries_.removeAll(path);
  entries_.prepend(path);
  while (entries_.size() > kMaxEntries) entries_.removeLast();
}

void RecentFiles::Remove(const QString& path) { entries_.removeAll(path); }

void RecentFiles::SetEntries(const QStringList& entries) {
  entries_.clear();
  // Add puts each path in front, so going backwards keeps the order: c, b, a ends as a, b, c.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) Add(*it);
}

QStringList RecentFiles::ParseFile(const QByteArray& bytes) {
  QStringList paths;
  if (bytes.size() > kMaxFileBytes) return paths;
  for (const QByteArray& line : bytes.split('\n')) {
    if (paths.size() == kMaxEntries) break;
    // A new decoder for each line keeps one bad line from marking the next as bad.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString path = utf8.decode(line);
    if (utf8.hasError() || !Storable(path) || paths.contains(path)) continue;
    paths << path;
  }
  return paths;
}

QByteArray RecentFiles::FileBytes() const {
  QByteArray bytes;
  for (const QString& path : entries_)
    if (Storable(path)) bytes += path.toUtf8() + '\n';
  return bytes;
}

void RecentFiles::Load(const QString& path) {
  qint64 size = 0;
  const std::optional<QByteArray> bytes = ReadFileStart(path, kMaxFileBytes + 1, &size);
  SetEntries(bytes && size <= kMaxFileBytes ? ParseFile(*bytes) : QStringList());
  stored_ = entries_;
}

bool RecentFiles::Save(const QString& path) {
  if (entries_ == stored_) return true;
  const QString folder = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
  if (!IsFolder(folder) && !(MakeFolderPath(folder) && MakeOwnerOnly(folder))) return false;
  if (!WriteFileAtomically(path, FileBytes())) return false;
  // Set only after a successful write, so a failed Save is tried again on the next call.
  stored_ = entries_;
  return true;
}

QString RecentFiles::DefaultFilePath() { return CurrentSettingsLocations().configDirectory + QStringLiteral("recent-files"); }

}  // namespace lumaro
