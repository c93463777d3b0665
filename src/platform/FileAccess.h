#pragma once
// Reading files by name: the only way the core reads a file (the scratch
// file goes through FileSystem, writes through AtomicFile.h). Every function
// opens the file, reads and closes it; none keeps it open.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace lumaro {

// True when something (a file or a folder) is at path; a link counts when
// what it points to exists.
bool PathExists(const QString& path);

// Every byte of the file at path, exactly as many as its size says. False
// (and no bytes) when it cannot be opened, on a read error or a short read,
// or when the memory cannot be had.
bool ReadWholeFile(const QString& path, std::vector<uint8_t>& bytes);

// The first maxBytes bytes of the file at path (all of it when shorter) and,
// in fileSize, the size the system reports for the whole file. Nothing when
// the file cannot be opened for reading.
std::optional<QByteArray> ReadFileStart(const QString& path, qint64 maxBytes, qint64* fileSize = nullptr);

// The bytes of the file at path, read to its end. Nothing when the file
// cannot be opened for reading or its size is above sizeLimit.
std::optional<QByteArray> ReadFileToEnd(const QString& path,
                                        qint64 sizeLimit = std::numeric_limits<qint64>::max());

}  // namespace lumaro
