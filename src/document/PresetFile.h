#pragma once
// newfilesize.pinf: the user presets of the new-image dialog. A 32-bit count
// followed by 20-byte records (width, height as 32-bit floats, size unit,
// resolution as a 32-bit float, resolution unit), little-endian. The file is
// read as hostile input: only records that are wholly present are taken.
#include <QByteArray>
#include <QString>
#include <vector>

#include "document/NewImageRules.h"

namespace lumaro {

constexpr int kMaxPresetRecords = 100;
constexpr int kPresetRecordSize = 20;
constexpr int kPresetFileCreateSize = 2004;

QString PresetFileName();  // "newfilesize.pinf"

// The presets held in the bytes of the file. Nothing when the file is 3 bytes
// or shorter or holds fewer bytes than its count promises; the count is capped
// at 100. Records with a width or height of 0, with a unit outside its list or
// with a value that is not a finite number are left out.
std::vector<PresetValues> ParsePresetBytes(const QByteArray& bytes);

// Reads the file (an absent or unreadable file holds no presets).
std::vector<PresetValues> ReadPresetFile(const QString& path);

// Writes the count and the first (up to) 100 records over the start of the
// file, creating it 2004 bytes long when it does not exist; bytes after the
// last record stay as they were. False when the file could not be written.
bool WritePresetFile(const QString& path, const std::vector<PresetValues>& presets);

}  // namespace lumaro
