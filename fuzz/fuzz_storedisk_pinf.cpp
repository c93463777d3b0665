// The remembered scratch disk: storedisk.pinf read as hostile bytes.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "store/ScratchDisk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // The reader sees the head of the file and its length, as at start-up.
  const auto root = lumaro::ParseScratchChoice(bytes.left(264), bytes.size());
  if (root && !root->startsWith(QLatin1Char('/'))) __builtin_trap();
  return 0;
}
