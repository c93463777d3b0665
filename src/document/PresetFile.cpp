/*
 * Translates user presets between memory and a fixed little-endian record layout. Reading checks
 * the length once for all records and then filters them one by one; writing patches the records
 * into a copy of the existing file and replaces the file as a whole. ParsePresetBytes and
 * WritePresetFile must keep the same field offsets.
 */
#include "document/PresetFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/AtomicFile.h"
#include "platform/FileAccess.h"

namespace lumaro {
namespace {

uint32_t ReadU32(const char* p) {
  uint32_t v = 0;
  // The uint8_t cast keeps bytes of 0x80 and above from being sign-extended into the higher bits.
  for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(p[i]);
  return v;
}

float ReadF32(const char* p) {
  const uint32_t bits = ReadU32(p);
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void PutU32(QByteArray& out, qsizetype at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = char(uint8_t(v >> (8 * i)));
}

void PutF32(QByteArray& out, qsizetype at, float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  PutU32(out, at, bits);
}

}  // namespace

QString PresetFileName() { return QStringLiteral("newfilesize.pinf"); }

std::vector<PresetValues> ParsePresetBytes(const QByteArray& bytes) {
  std::vector<PresetValues> presets;
  if (bytes.size() <= 3) return presets;
  uint32_t count = ReadU32(bytes.constData());
  if (count > uint32_t(kMaxPresetRecords)) count = kMaxPresetRecords;
  // All or nothing: a count of 3 needs 4 + 60 = 64 bytes, and with 63 no record is taken.
  if (uint64_t(bytes.size()) < 4 + uint64_t(kPresetRecordSize) * count) return presets;
  for (uint32_t i = 0; i < count; ++i) {
    const char* r = bytes.constData() + 4 + kPresetRecordSize * i;
    PresetValues v;
    v.width = ReadF32(r);
    v.height = ReadF32(r + 4);
    // A stored value above the int range turns negative here and fails the unit test below.
    v.sizeUnit = int(ReadU32(r + 8));
    v.resolution = ReadF32(r + 12);
    v.resolutionUnit = int(ReadU32(r + 16));
    if (v.width == 0 || v.height == 0) continue;
    if (!std::isfinite(v.width) || !std::isfinite(v.height) || !std::isfinite(v.resolution)) continue;
    if (v.sizeUnit < kUnitCentimetres || v.sizeUnit > kUnitPixels) continue;
    if (v.resolutionUnit != kPerInch && v.resolutionUnit != kPerCentimetre) continue;
    presets.push_back(v);
  }
  return presets;
}

std::vector<PresetValues> ReadPresetFile(const QString& path) {
  // More than the header and 100 records is never needed.
  const std::optional<QByteArray> bytes = ReadFileStart(path, 4 + kPresetRecordSize * kMaxPresetRecords);
  return bytes ? ParsePresetBytes(*bytes) : std::vector<PresetValues>{};
}

bool WritePresetFile(const QString& path, const std::vector<PresetValues>& presets) {
  const int count = std::min(int(presets.size()), kMaxPresetRecords);
  // The old bytes stay after the records, so the new file starts as a copy.
  QByteArray content;
  if (PathExists(path)) {
    std::optional<QByteArray> old = ReadFileToEnd(path);
    // An existing file that cannot be read stops the write, as its trailing bytes would otherwise
    // be lost.
    if (!old) return false;
    content = std::move(*old);
  } else {
    content = QByteArray(kPresetFileCreateSize, '\0');
  }
  const qsizetype needed = 4 + qsizetype(kPresetRecordSize) * count;
  // Only grows the content; a shorter list leaves old records behind the new count, where the
  // reader does not look.
  if (content.size() < needed) content.resize(needed, '\0');
  PutU32(content, 0, uint32_t(count));
  for (int i = 0; i < count; ++i) {
    const qsizetype at = 4 + qsizetype(kPresetRecordSize) * i;
    const PresetValues& v = presets[size_t(i)];
    // Narrowing to float loses digits: 8.9 comes back as about 8.8999996, which still shows as
    // 8.90.
    PutF32(content, at, float(v.width));
    PutF32(content, at + 4, float(v.height));
    PutU32(content, at + 8, uint32_t(v.sizeUnit));
    PutF32(content, at + 12, float(v.resolution));
    PutU32(content, at + 16, uint32_t(v.resolutionUnit));
  }
  return WriteFileAtomically(path, content);
}

}  // namespace lumaro
