// The recent-file list is read from the configuration folder: any bytes may
// be there. Parsing must never read outside them, and every path it hands out
// must be one the list can write back unchanged.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "document/RecentFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const QStringList paths = lumaro::RecentFiles::ParseFile(bytes);
  if (paths.size() > lumaro::RecentFiles::kMaxEntries) __builtin_trap();
  lumaro::RecentFiles list;
  list.SetEntries(paths);
  if (lumaro::RecentFiles::ParseFile(list.FileBytes()) != paths) __builtin_trap();
  return 0;
}
