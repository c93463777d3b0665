#pragma once
// Writing a file without ever leaving a half-written one: the bytes go to a
// temporary file in the same folder, which replaces the target only after
// every write succeeded. On failure the old file stays as it was.
#include <QString>
#include <cstddef>
#include <cstdint>

namespace lumaro {

bool WriteFileAtomically(const QString& path, const uint8_t* data, size_t size);

}  // namespace lumaro
