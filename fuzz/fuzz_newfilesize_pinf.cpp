// The new-image presets file is read from the data folder: any bytes may be
// there. Parsing must never read outside them, and every preset it hands out
// must survive the dialog's conversion.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "document/NewImageRules.h"
#include "document/PresetFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const std::vector<lumaro::PresetValues> presets = lumaro::ParsePresetBytes(bytes);
  if (presets.size() > 100) __builtin_trap();
  for (const lumaro::PresetValues& preset : presets) (void)lumaro::NewImageRules::Convert(preset);
  return 0;
}
