#pragma once
// Writing a file without ever leaving a half-written one: the bytes go to a
// temporary file in the same folder, which replaces the target only after
// every write succeeded. On failure the old file stays as it was.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>

class QSaveFile;

namespace lumaro {

bool WriteFileAtomically(const QString& path, const uint8_t* data, size_t size);

// The same rule for a file written piece by piece: Open, Write as often as
// needed, then Commit (rename over the target) or Cancel. A writer destroyed
// without Commit leaves the target untouched.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(const QString& path);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool Open();
  bool Write(const void* data, size_t size) noexcept;
  // Moves to a byte position of the temporary file for the next Write.
  bool Seek(uint64_t position) noexcept;
  bool Commit();
  void Cancel();

 private:
  std::unique_ptr<QSaveFile> file_;
  bool failed_ = false;
};

}  // namespace lumaro
